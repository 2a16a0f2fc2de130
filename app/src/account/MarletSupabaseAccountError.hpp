#pragma once

#include "platform/foundation/RawValues.hpp"

#include <string_view>

namespace marlet {

// The one error of the account code. Its description is fixed English for the log; the person reads
// the account's own words for it instead.
enum class MarletSupabaseAccountError {
    notConfigured,
    signInAlreadyActive,
    browserCancelled,
    browserUnavailable,
    invalidCallback,
    authorizationFailed,
    transportUnavailable,
    invalidResponse,
    secureStorageUnavailable,
    sessionUnanswered,
};

// The case names, as log lines name a failure.
inline constexpr platform::RawValues<MarletSupabaseAccountError, 10> accountErrorNames{{{
    {MarletSupabaseAccountError::notConfigured, "notConfigured"},
    {MarletSupabaseAccountError::signInAlreadyActive, "signInAlreadyActive"},
    {MarletSupabaseAccountError::browserCancelled, "browserCancelled"},
    {MarletSupabaseAccountError::browserUnavailable, "browserUnavailable"},
    {MarletSupabaseAccountError::invalidCallback, "invalidCallback"},
    {MarletSupabaseAccountError::authorizationFailed, "authorizationFailed"},
    {MarletSupabaseAccountError::transportUnavailable, "transportUnavailable"},
    {MarletSupabaseAccountError::invalidResponse, "invalidResponse"},
    {MarletSupabaseAccountError::secureStorageUnavailable, "secureStorageUnavailable"},
    {MarletSupabaseAccountError::sessionUnanswered, "sessionUnanswered"},
}}};

std::string_view errorDescription(MarletSupabaseAccountError error);

} // namespace marlet
