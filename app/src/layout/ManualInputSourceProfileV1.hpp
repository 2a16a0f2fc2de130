#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The one place that says which keyboard input sources layout correction works with, which
// language each types, which letters each language has, and which source is selected for a
// language: English and Russian, and the language packs' sources. Callable from any thread.
namespace ManualInputSourceProfileV1 {

inline constexpr std::string_view profileID = "english-us-abc-usintl-russian-apple-or-pc-packs.v6";
inline constexpr std::string_view russianSourceKey = "layoutRussianSource";
// In order of preference.
inline constexpr std::array<std::string_view, 3> englishSourceIDs{
    "com.apple.keylayout.US", "com.apple.keylayout.ABC", "com.apple.keylayout.USInternational-PC"};
inline constexpr std::array<std::string_view, 2> russianSourceIDs{"com.apple.keylayout.Russian",
                                                                  "com.apple.keylayout.RussianWin"};

// The five built-in IDs and every ID a language pack lists.
const std::set<std::string, std::less<>>& supportedSourceIDs();
bool isSupportedSourceID(const std::optional<std::string>& id);
// The letters of "en" (52 scalars) and "ru" (66) in both cases; empty for other languages.
const std::set<char32_t>& alphabet(std::string_view language);

std::optional<std::string> languageForSourceID(const std::optional<std::string>& id);
std::optional<std::string> sourceIDForLanguage(std::string_view language);
// The source of the other language: Russian from English, English from Russian or a pack source.
std::optional<std::string> otherSourceID(const std::optional<std::string>& id);

// The first enabled English source in preference order, else U.S.; chosen once per process.
std::string englishSourceID();
// The enabled Russian source; with both enabled, the selected one, else the remembered one.
// Cached until the enabled sources change, or for 0.25 s while both are enabled.
std::string russianSourceID();
void invalidateRussianSource();

} // namespace ManualInputSourceProfileV1
} // namespace marlet
