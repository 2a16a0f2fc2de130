#pragma once

#include "account/MarletSupabaseConfiguration.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Url.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where feedback goes: an https address of the vendor's feedback service, and the account service
// when it shares that origin, whose publishable key then goes with every request.
struct FeedbackEndpointConfiguration {
    using Environment = MarletSupabaseConfiguration::Environment;

    static constexpr std::string_view environmentVariable = "MARLET_FEEDBACK_ENDPOINT";
    static constexpr std::string_view infoKey = "MarletFeedbackEndpoint";
    static constexpr std::size_t longestURL = 2048; // bytes

    std::string endpoint;
    std::optional<MarletSupabaseConfiguration> supabase;

    bool operator==(const FeedbackEndpointConfiguration&) const = default;

    // The environment's value when it has the variable, even empty, else the Info dictionary's;
    // none when that fails the address rules or names the account service's REST interface. Nothing
    // is cached: a changed environment counts at the next call.
    static std::optional<FeedbackEndpointConfiguration> resolve(const Environment& environment,
                                                                const platform::Json& info);
    // Schemes and hosts in any letter case, and the ports, 443 standing in for none on https.
    static bool isSameOrigin(const platform::Url& a, const platform::Url& b);
    // Whether the first two segments of `path` are "rest" and "v1".
    static bool isRESTPath(std::string_view path);
    // An address feedback may be sent to: at most 2048 bytes, https as written, a host, and no user,
    // password, query, fragment (an empty one counts) or "." and ".." segment.
    static std::optional<platform::Url> checkedURL(std::string_view text);
};

} // namespace marlet
