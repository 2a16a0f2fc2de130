#pragma once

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

std::string_view errorDescription(MarletSupabaseAccountError error);

} // namespace marlet
