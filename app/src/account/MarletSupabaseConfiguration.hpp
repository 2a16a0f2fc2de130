#pragma once

#include "platform/foundation/Json.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The hosted sign-in project: its https root and its publishable key. Only `resolve` makes one, so
// a value always holds a checked address and a key of the right form. Nothing is cached: the
// environment and the bundle do not change while the process runs.
struct MarletSupabaseConfiguration {
    using Environment = std::map<std::string, std::string, std::less<>>;

    // Every key the service issues begins with these 15 characters.
    static constexpr std::string_view publishableKeyPrefix = "marlet_pub_key_";

    std::string baseURL;
    std::string publishableKey;

    bool operator==(const MarletSupabaseConfiguration&) const = default;
    auto operator<=>(const MarletSupabaseConfiguration&) const = default;

    static constexpr std::string_view urlVariable = "SUPABASE_URL";
    static constexpr std::string_view keyVariable = "SUPABASE_PUBLISHABLE_KEY";

    // The environment and the main bundle's information dictionary (empty when it has none); the
    // environment's endpoint only in a test or developer build.
    static std::optional<MarletSupabaseConfiguration> current();
    // The environment without its endpoint variables unless `overridesAllowed`: anyone who starts
    // the app could otherwise send the sign-in and its tokens elsewhere. Each variable present is
    // logged once a process, taken or not.
    static Environment endpointEnvironment(Environment environment, bool overridesAllowed);
    // The environment wins as the source of each value; a value it holds but that fails a check
    // gives none, the bundle's is not tried instead. Pure.
    static std::optional<MarletSupabaseConfiguration> resolve(const Environment& environment,
                                                              const platform::Json& info);
    static Environment processEnvironment();
    static bool isWellFormedPublishableKey(std::string_view key);
};

} // namespace marlet
