#pragma once

#include "common/LanguageBundle.hpp"
#include "common/StringFormat.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace InterfaceLocalization {
inline constexpr std::string_view supportedLanguageCodes[] = {"en", "ru", "es", "it", "pt", "de", "fr", "nl",
                                                              "pl", "uk", "tr", "id", "vi", "ja", "ar", "el"};
bool isSupported(std::string_view code);
} // namespace InterfaceLocalization

// A text of the strings table "Localizable" held until it is shown: its key and the text shown when
// no table has it. Both are literals written where it is made, as every key asked of the table is,
// so a text held for as long as it may be shown points at nothing that goes away.
class TableText {
public:
    template <std::size_t N, std::size_t M>
    constexpr explicit TableText(const char (&key)[N], const char (&defaultText)[M])
        : key_(key, N - 1), defaultText_(defaultText, M - 1) {}

    constexpr std::string_view key() const { return key_; }
    constexpr std::string_view defaultText() const { return defaultText_; }
    // The text in the interface language in force (`Localization::string`).
    std::string resolved() const;
    constexpr bool operator==(const TableText&) const = default;

private:
    std::string_view key_;
    std::string_view defaultText_;
};

// Interface texts by key in the strings tables of the interface language (`StatsLocale::language`,
// the one language every text of a window follows), with English and then the default text written
// in the program as fallbacks. A key is a literal of the program (or a `TableText`'s), so that every
// key the program can ask of the tables is written in its sources. Any thread.
namespace Localization {

std::string lookup(std::string_view key, std::string_view defaultText);
template <std::size_t N> std::string string(const char (&key)[N], std::string_view defaultText) {
    return lookup(std::string_view(key, N - 1), defaultText);
}
std::string string(const TableText& text);
template <std::size_t N>
std::string format(const char (&key)[N], std::string_view defaultFormat,
                   const std::vector<FormatArgument>& arguments) {
    return formatString(lookup(std::string_view(key, N - 1), defaultFormat), arguments);
}
std::string format(const TableText& text, const std::vector<FormatArgument>& arguments);

// The language's bundle as `bundleForLanguage` finds it, opened once per platform; none when the
// language has none (asked again next time). Both tables of interface texts are read from it.
std::shared_ptr<LanguageBundle> interfaceBundle(std::string_view code);
std::shared_ptr<LanguageBundle>
bundleForLanguage(std::string_view code, const std::optional<std::filesystem::path>& resourceRoot = {});

std::string languageCode(std::string_view identifier);
std::string supportedLanguageCode(std::string_view identifier);
std::string localeIdentifier(std::string_view code);
std::optional<std::string>
developmentLanguageOverride(const std::map<std::string, std::string, std::less<>>& environment);
// The same of this process's environment, read without copying it.
std::optional<std::string> developmentLanguageOverride();

// The language identifiers the person prefers, most preferred first: "AppleLanguages" when set,
// else the system's.
std::vector<std::string> preferredLanguages();
// The first of the main bundle's localizations in the order it would use them: the person's language
// order ("AppleLanguages", then the system's) reduced to the languages the bundle ships, English
// last; none when the bundle ships none of them.
std::optional<std::string> preferredLocalization();

} // namespace Localization
} // namespace marlet
