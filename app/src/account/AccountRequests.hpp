#pragma once

#include "account/MarletSupabaseConfiguration.hpp"
#include "platform/foundation/Http.hpp"

#include <optional>
#include <string>
#include <string_view>

// The requests the account sends to its service, each with the publishable key as "apikey"; none
// when the project's address cannot be formed into one.
namespace marlet::AccountRequests {

// POST "auth/v1/token?grant_type=<grantType>" with a JSON body, within `timeout` s, without an
// Authorization.
std::optional<platform::Http::Request> token(const MarletSupabaseConfiguration& configuration,
                                             std::string_view grantType, std::string body, double timeout);
// POST "auth/v1/logout" with the bearer and no body, 10 s.
std::optional<platform::Http::Request> logout(const MarletSupabaseConfiguration& configuration,
                                              const std::string& accessToken);
// POST "functions/v1/billing/delete-account" with the bearer, the region and the body {}, 20 s.
std::optional<platform::Http::Request> deleteAccount(const MarletSupabaseConfiguration& configuration,
                                                     const std::string& accessToken);

} // namespace marlet::AccountRequests
