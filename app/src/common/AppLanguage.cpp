/*
 * Keeps the interface-language choice in user defaults, names each language for display, and
 * decides the layout direction. Codes are checked against one fixed table on the way in and on the
 * way out, so a stored code that is unknown or unavailable reads as the system choice. A separate
 * launch selection lives in platform-shared state behind a mutex; storing a choice captures it
 * before writing the defaults, and selecting a language then replaces it.
 */
#include "common/AppLanguage.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace marlet {
namespace AppLanguage {
namespace {

// The selection stays empty until it is first read or set; the mutex guards both the check and the
// fill.
struct LaunchState {
    std::mutex mutex;
    std::optional<std::string> selection;
};

LaunchState& launchState() {
    return platform::Platform::current().shared<LaunchState>();
}

const Choice* findChoice(std::string_view code) {
    auto& all = allChoices();
    auto it = std::ranges::find(all, code, &Choice::code);
    // The pointer leads into the static table, which is never modified after it is built, so
    // callers may keep it.
    return it == all.end() ? nullptr : &*it;
}

std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The language's name as `locale` names it; empty when the locale has no name for it.
std::string languageName(std::string_view code, const std::string& locale) {
    icu::UnicodeString name;
    icu::Locale(std::string(code).c_str()).getDisplayLanguage(icu::Locale(locale.c_str()), name);
    std::string text = fromIcu(name);
    // ICU answers with the code itself when it has no name for a language, so "da" coming back for
    // "da" counts as no name.
    return text == code ? std::string() : text;
}

// Raises only the first grapheme, by the rules of the locale: in Turkish "italyanca" becomes
// "İtalyanca". The rest is cut by the byte length of the original grapheme, because the raised one
// may take a different number of bytes.
std::string upperFirst(const std::string& text, const std::string& locale) {
    auto graphemes = platform::Text::graphemes(text);
    if (graphemes.empty()) {
        return text;
    }
    icu::UnicodeString first = icu::UnicodeString::fromUTF8(graphemes.front());
    first.toUpper(icu::Locale(locale.c_str()));
    return fromIcu(first) + text.substr(graphemes.front().size());
}

} // namespace

const std::vector<Choice>& allChoices() {
    // Built once, on the first call, so the support answer for each language is fixed for the rest
    // of the process.
    static const std::vector<Choice> all = [] {
        const std::pair<std::string_view, std::string_view> listed[] = {{"en", "English"},
                                                                        {"ar", "Arabic"},
                                                                        {"hu", "Hungarian"},
                                                                        {"vi", "Vietnamese"},
                                                                        {"el", "Greek"},
                                                                        {"da", "Danish"},
                                                                        {"id", "Indonesian"},
                                                                        {"es", "Spanish"},
                                                                        {"it", "Italian"},
                                                                        {"ca", "Catalan"},
                                                                        {"zh", "Chinese (Simplified)"},
                                                                        {"ko", "Korean"},
                                                                        {"de", "German"},
                                                                        {"nl", "Dutch"},
                                                                        {"nb", "Norwegian Bokmål"},
                                                                        {"pl", "Polish"},
                                                                        {"pt", "Portuguese"},
                                                                        {"ro", "Romanian"},
                                                                        {"ru", "Russian"},
                                                                        {"tr", "Turkish"},
                                                                        {"uk", "Ukrainian"},
                                                                        {"fi", "Finnish"},
                                                                        {"fr", "French"},
                                                                        {"hi", "Hindi"},
                                                                        {"cs", "Czech"},
                                                                        {"sv", "Swedish"},
                                                                        {"ja", "Japanese"}};
        // The system entry comes first and is available without a support check, which lets
        // store() accept it through the same lookup as a language.
        std::vector<Choice> choices{{std::string(systemCode), "Same as macOS", true}};
        for (const auto& [code, name] : listed) {
            choices.push_back(
                {std::string(code), std::string(name), InterfaceLocalization::isSupported(code)});
        }
        return choices;
    }();
    return all;
}

std::vector<Choice> choices() {
    std::vector<Choice> result;
    for (const Choice& choice : allChoices()) {
        // Leaving out the system entry is also what makes select() refuse the system code; going
        // back to the system choice is done with store().
        if (choice.available && choice.code != systemCode) {
            result.push_back(choice);
        }
    }
    return result;
}

std::string Choice::title() const {
    if (code == systemCode) {
        return Localization::string("prefs.appLanguage.system", "Как в macOS");
    }
    if (code == "en") {
        return "English";
    }
    std::string interface = StatsLocale::language();
    std::string name = languageName(code, interface);
    // The name is sought in the interface language, then in English, and last in the table's own
    // fallback, so a title is found even when ICU knows neither.
    if (name.empty()) {
        name = languageName(code, "en");
    }
    if (name.empty()) {
        name = fallbackName;
    }
    // Many languages write language names in lower case, such as "español", while a title in a
    // list starts with a capital.
    return upperFirst(name, interface);
}

std::string current() {
    return current(platform::Defaults::standard());
}

std::string current(const platform::Defaults& defaults) {
    auto stored = defaults.string(defaultsKey);
    if (!stored || *stored == systemCode) {
        return std::string(systemCode);
    }
    const Choice* choice = findChoice(*stored);
    // An unavailable code is only read as the system choice; the stored value itself stays as it
    // was.
    return choice && choice->available ? *stored : std::string(systemCode);
}

// True means that the effective choice changed. False covers both a refused code, where nothing is
// written, and a code that was already in effect.
bool store(std::string_view code, platform::Defaults& defaults) {
    const Choice* choice = findChoice(code);
    if (!choice || !choice->available) {
        return false;
    }
    (void)launchSelection();
    // Compared before the defaults are written, and against the effective choice: with an
    // unavailable code stored, storing the system code removes the keys but counts as no change.
    bool changed = current(defaults) != code;
    // The system choice is the absence of both keys. AppleLanguages is the list macOS reads for an
    // app's preferred languages, so it must be set and removed together with the app's own key.
    if (code == systemCode) {
        (void)defaults.remove(defaultsKey);
        (void)defaults.remove("AppleLanguages");
    } else {
        (void)defaults.set(defaultsKey, std::string(code));
        (void)defaults.set("AppleLanguages",
                           platform::Defaults::Array{platform::Defaults::Value(std::string(code))});
    }
    // Posted after the write, so an observer that reads these defaults finds the new choice.
    if (changed) {
        platform::NotificationCenter::defaultCenter().post(changedNotification);
    }
    return changed;
}

// Unlike store(), this accepts only a real language whose text bundle can be found, and answers
// true even when that language was already chosen.
bool select(std::string_view code, platform::Defaults& defaults) {
    auto available = choices();
    if (std::ranges::find(available, code, &Choice::code) == available.end()) {
        return false;
    }
    // Stored, the choice is the interface language every text reads from now on.
    if (!Localization::bundleForLanguage(code)) {
        return false;
    }
    store(code, defaults);
    // Replaces the value store() has captured, so launchSelection() answers the new language from
    // here on; after a plain store() it still answers the earlier one.
    setLaunchSelection(std::string(code));
    return true;
}

std::string nativeName(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"en", "English"},    {"ru", "Русский"},    {"es", "Español"},  {"it", "Italiano"},
        {"pt", "Português"},  {"de", "Deutsch"},    {"fr", "Français"}, {"nl", "Nederlands"},
        {"pl", "Polski"},     {"uk", "Українська"}, {"tr", "Türkçe"},   {"id", "Bahasa Indonesia"},
        {"vi", "Tiếng Việt"}, {"ja", "日本語"},     {"ar", "العربية"},  {"el", "Ελληνικά"}};
    for (const auto& [language, name] : names) {
        if (language == code) {
            return std::string(name);
        }
    }
    // A code outside the table above, the system code included, gets the English name.
    return "English";
}

std::string launchSelection() {
    LaunchState& s = launchState();
    std::lock_guard lock(s.mutex);
    if (!s.selection) {
        // Filled on first use from the standard defaults. current() takes no lock of its own, so
        // calling it while holding this mutex cannot deadlock.
        s.selection = current();
    }
    return *s.selection;
}

void setLaunchSelection(std::string code) {
    LaunchState& s = launchState();
    std::lock_guard lock(s.mutex);
    s.selection = std::move(code);
}

} // namespace AppLanguage

bool RTL::isActive() {
    // A stored false counts too: it forces left-to-right even for Arabic. Only a missing value
    // lets the language decide.
    if (auto forced = platform::Defaults::standard().boolValue(forcedKey)) {
        return *forced;
    }
    std::string code = Localization::languageCode(StatsLocale::language());
    return std::ranges::find(languages, code) != std::end(languages);
}

} // namespace marlet
