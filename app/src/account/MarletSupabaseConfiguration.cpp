#include "account/MarletSupabaseConfiguration.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Url.hpp"

namespace marlet {
namespace {

// The environment's value when it has the name, whatever it is; else the bundle's when a string.
std::optional<std::string> configurationText(const MarletSupabaseConfiguration::Environment& environment,
                                             std::string_view variable, const platform::Json& info,
                                             std::string_view infoKey) {
    if (auto found = environment.find(variable); found != environment.end()) {
        return found->second;
    }
    return platform::jsonString(info, infoKey);
}

bool isProjectRoot(const platform::Url& url) {
    return url.scheme == "https" && !url.host.empty() && !url.user && !url.password && !url.query &&
           !url.fragment && (url.path.empty() || url.path == "/");
}

} // namespace

std::optional<MarletSupabaseConfiguration> MarletSupabaseConfiguration::current() {
    return resolve(processEnvironment(), platform::Bundle::main().infoDictionary());
}

std::optional<MarletSupabaseConfiguration>
MarletSupabaseConfiguration::resolve(const Environment& environment, const platform::Json& info) {
    auto urlText = configurationText(environment, "SUPABASE_URL", info, "MarletSupabaseURL");
    auto keyText =
        configurationText(environment, "SUPABASE_PUBLISHABLE_KEY", info, "MarletSupabasePublishableKey");
    if (!urlText) {
        return std::nullopt;
    }
    auto url = platform::Url::parse(*urlText);
    if (!url || !isProjectRoot(*url) || !keyText || !isWellFormedPublishableKey(*keyText)) {
        return std::nullopt;
    }
    return MarletSupabaseConfiguration{*urlText, *keyText};
}

MarletSupabaseConfiguration::Environment MarletSupabaseConfiguration::processEnvironment() {
    return platform::Environment::current().all();
}

bool MarletSupabaseConfiguration::isWellFormedPublishableKey(std::string_view key) {
    if (!key.starts_with(publishableKeyPrefix) || key.size() < 24 || key.size() > 4096) {
        return false;
    }
    for (unsigned char c : key) {
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

} // namespace marlet
