/*
 * Works out which sign-in endpoint this process uses, or that it has none. The environment is
 * copied, its endpoint variables are dropped unless overrides are allowed, and each of the two
 * values is then taken from what remains or from the bundle and checked. The dropping has to come
 * before resolve, which takes whatever variables it is given. The only state kept between calls is
 * the set of variables already logged, guarded by its mutex.
 */
#include "account/MarletSupabaseConfiguration.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Url.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <set>

namespace marlet {
namespace {

// The environment's value when it has the name, whatever it is; else the bundle's when a string.
std::optional<std::string> configurationText(const MarletSupabaseConfiguration::Environment& environment,
                                             std::string_view variable, const platform::Json& info,
                                             std::string_view infoKey) {
    // A variable set to an empty string still counts as found, so it hides the bundle's value.
    if (auto found = environment.find(variable); found != environment.end()) {
        return found->second;
    }
    return platform::jsonString(info, infoKey);
}

// The endpoint variables already told of in this process.
struct ToldOverrides {
    std::mutex mutex;
    std::set<std::string, std::less<>> told;
};

bool isProjectRoot(const platform::Url& url) {
    return url.scheme == "https" && !url.host.empty() && !url.user && !url.password && !url.query &&
           !url.fragment && (url.path.empty() || url.path == "/");
}

} // namespace

std::optional<MarletSupabaseConfiguration> MarletSupabaseConfiguration::current() {
    return resolve(endpointEnvironment(processEnvironment(), DeveloperRoot::isEnabled()),
                   platform::Bundle::main().infoDictionary());
}

MarletSupabaseConfiguration::Environment
MarletSupabaseConfiguration::endpointEnvironment(Environment environment, bool overridesAllowed) {
    auto& told = platform::Platform::current().shared<ToldOverrides>();
    for (std::string_view variable : {urlVariable, keyVariable}) {
        auto found = environment.find(variable);
        if (found == environment.end()) {
            continue;
        }
        if (!overridesAllowed) {
            // This ends the life of `found`, so the code below uses only `variable`, a view of a
            // static constant.
            environment.erase(found);
        }
        std::lock_guard lock(told.mutex);
        // `second` is true only for the first insertion of a name, and the lock makes that hold
        // when several threads resolve at once.
        if (told.told.emplace(variable).second) {
            Log::write(overridesAllowed
                           ? "account: " + std::string(variable) +
                                 " from the environment replaces the bundle's (a test or developer build)"
                           : "⚠ account: " + std::string(variable) +
                                 " in the environment is ignored - only test and developer builds take it");
        }
    }
    return environment;
}

std::optional<MarletSupabaseConfiguration>
MarletSupabaseConfiguration::resolve(const Environment& environment, const platform::Json& info) {
    auto urlText = configurationText(environment, urlVariable, info, "MarletSupabaseURL");
    auto keyText = configurationText(environment, keyVariable, info, "MarletSupabasePublishableKey");
    if (!urlText) {
        return std::nullopt;
    }
    auto url = platform::Url::parse(*urlText);
    if (!url || !isProjectRoot(*url) || !keyText || !isWellFormedPublishableKey(*keyText)) {
        return std::nullopt;
    }
    // The address is kept as it was written, not normalised: with and without the final slash it
    // makes two configurations that compare unequal.
    return MarletSupabaseConfiguration{*urlText, *keyText};
}

MarletSupabaseConfiguration::Environment MarletSupabaseConfiguration::processEnvironment() {
    return platform::Environment::current().all();
}

bool MarletSupabaseConfiguration::isWellFormedPublishableKey(std::string_view key) {
    // With the 15-character prefix, the lower bound of 24 asks for at least 9 characters after it.
    if (!key.starts_with(publishableKeyPrefix) || key.size() < 24 || key.size() > 4096) {
        return false;
    }
    for (unsigned char c : key) {
        // Leaves visible ASCII only: spaces, line breaks, control characters and every byte of a
        // multi-byte UTF-8 character are refused.
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

} // namespace marlet
