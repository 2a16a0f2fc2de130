#include "common/Localization.hpp"

#include "common/StatsLocale.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>

namespace marlet {

bool InterfaceLocalization::isSupported(std::string_view code) {
    return std::ranges::find(supportedLanguageCodes, code) != std::end(supportedLanguageCodes);
}

namespace Localization {
namespace {

constexpr std::string_view missingKeyMarker = "\x01missing";

// The languages' bundles opened on this platform, by folder; a folder that is not there is asked
// again next time, as it may yet come.
struct Catalogue {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<LanguageBundle>, std::less<>> bundles;
};

Catalogue& catalogue() {
    return platform::Platform::current().shared<Catalogue>();
}

std::optional<std::string> nonEmpty(const platform::Environment::Variables& environment,
                                    std::string_view name) {
    auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second;
}

// The override's code when the repository's root is given too and it names an interface language.
std::optional<std::string> overrideOf(const std::optional<std::string>& root,
                                      const std::optional<std::string>& requested) {
    if (!root || !requested) {
        return std::nullopt;
    }
    std::string code = languageCode(*requested);
    if (!InterfaceLocalization::isSupported(code)) {
        return std::nullopt;
    }
    return code;
}

std::filesystem::path repositoryLanguageFolder(const std::string& root, std::string_view code) {
    return std::filesystem::path(root + "/app/resources/" + std::string(code) + ".lproj");
}

// The bundle of the language folder, opened once per platform; none while there is no folder.
std::shared_ptr<LanguageBundle> opened(const std::filesystem::path& folder) {
    Catalogue& bundles = catalogue();
    std::lock_guard lock(bundles.lock);
    if (auto found = bundles.bundles.find(folder.string()); found != bundles.bundles.end()) {
        return found->second;
    }
    auto bundle = LanguageBundle::load(folder);
    if (bundle) {
        bundles.bundles.emplace(folder.string(), bundle);
    }
    return bundle;
}

bool mainBundleHas(std::string_view code) {
    return opened(platform::Bundle::main().resourcesPath() / (std::string(code) + ".lproj")) != nullptr;
}

// Where the language's folder is: under the resource root when one is given; the repository's
// while the development override is asked for (its presence is enough); else the main bundle's.
std::optional<std::filesystem::path>
languageFolder(std::string_view identifier, const std::optional<std::filesystem::path>& resourceRoot) {
    std::string code = languageCode(identifier);
    if (!InterfaceLocalization::isSupported(code)) {
        return std::nullopt;
    }
    if (resourceRoot) {
        return *resourceRoot / (code + ".lproj");
    }
    auto& environment = platform::Environment::current();
    auto root = environment.value("MARLET_REPO_ROOT");
    if (root && environment.value("MARLET_UI_LANGUAGE_OVERRIDE")) {
        return repositoryLanguageFolder(*root, code);
    }
    return platform::Bundle::main().resourcesPath() / (code + ".lproj");
}

std::optional<std::string> translated(const std::shared_ptr<LanguageBundle>& bundle, std::string_view key) {
    if (!bundle) {
        return std::nullopt;
    }
    auto value = bundle->string(key);
    if (!value || *value == missingKeyMarker) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string lookup(std::string_view key, std::string_view defaultText) {
    if (auto text = translated(interfaceBundle(StatsLocale::language()), key)) {
        return *text;
    }
    if (auto text = translated(interfaceBundle("en"), key)) {
        return *text;
    }
    return std::string(defaultText);
}

std::string string(const TableText& text) {
    return lookup(text.key(), text.defaultText());
}

std::string format(const TableText& text, const std::vector<FormatArgument>& arguments) {
    return formatString(lookup(text.key(), text.defaultText()), arguments);
}

std::shared_ptr<LanguageBundle> interfaceBundle(std::string_view identifier) {
    const std::optional<std::filesystem::path> folder = languageFolder(identifier, std::nullopt);
    return folder ? opened(*folder) : nullptr;
}

std::shared_ptr<LanguageBundle> bundleForLanguage(std::string_view identifier,
                                                  const std::optional<std::filesystem::path>& resourceRoot) {
    const std::optional<std::filesystem::path> folder = languageFolder(identifier, resourceRoot);
    return folder ? LanguageBundle::load(*folder) : nullptr;
}

std::string languageCode(std::string_view identifier) {
    std::string text(identifier);
    std::ranges::replace(text, '_', '-');
    std::size_t start = text.find_first_not_of('-');
    if (start == std::string::npos) {
        return "en";
    }
    std::size_t end = text.find('-', start);
    return platform::Text::lowercased(text.substr(start, end == std::string::npos ? end : end - start));
}

std::string supportedLanguageCode(std::string_view identifier) {
    std::string code = languageCode(identifier);
    return InterfaceLocalization::isSupported(code) ? code : "en";
}

std::string localeIdentifier(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> locales[] = {
        {"en", "en_US"}, {"ru", "ru_RU"}, {"es", "es_ES"}, {"it", "it_IT"}, {"pt", "pt_PT"}, {"de", "de_DE"},
        {"fr", "fr_FR"}, {"nl", "nl_NL"}, {"pl", "pl_PL"}, {"uk", "uk_UA"}, {"tr", "tr_TR"}, {"id", "id_ID"},
        {"vi", "vi_VN"}, {"ja", "ja_JP"}, {"ar", "ar_SA"}, {"el", "el_GR"}};
    for (const auto& [language, locale] : locales) {
        if (language == code) {
            return std::string(locale);
        }
    }
    return "en_US";
}

std::optional<std::string>
developmentLanguageOverride(const std::map<std::string, std::string, std::less<>>& environment) {
    return overrideOf(nonEmpty(environment, "MARLET_REPO_ROOT"),
                      nonEmpty(environment, "MARLET_UI_LANGUAGE_OVERRIDE"));
}

std::optional<std::string> developmentLanguageOverride() {
    const platform::Environment& environment = platform::Environment::current();
    const auto present = [&](std::string_view name) {
        auto value = environment.value(name);
        return value && !value->empty() ? value : std::nullopt;
    };
    return overrideOf(present("MARLET_REPO_ROOT"), present("MARLET_UI_LANGUAGE_OVERRIDE"));
}

std::vector<std::string> preferredLanguages() {
    if (auto languages = platform::Defaults::standard().stringArray("AppleLanguages");
        languages && !languages->empty()) {
        return *languages;
    }
    std::vector<std::string> languages;
    auto& environment = platform::Environment::current();
    if (auto list = environment.value("LANGUAGE")) {
        for (std::size_t start = 0; start <= list->size();) {
            auto end = list->find(':', start);
            end = end == std::string::npos ? list->size() : end;
            if (end > start) {
                languages.push_back(list->substr(start, end - start));
            }
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = environment.value(name);
            value && !value->empty() && *value != "C" && *value != "POSIX") {
            languages.push_back(value->substr(0, value->find('.')));
            break;
        }
    }
    return languages;
}

std::optional<std::string> preferredLocalization() {
    for (const std::string& language : preferredLanguages()) {
        if (std::string code = languageCode(language); mainBundleHas(code)) {
            return code;
        }
    }
    return mainBundleHas("en") ? std::optional<std::string>("en") : std::nullopt;
}

} // namespace Localization

std::string TableText::resolved() const {
    return Localization::string(*this);
}
} // namespace marlet
