#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// The spoken language for recognition, "auto" by default; independent of the interface language.
namespace RecognitionLanguage {

inline constexpr std::string_view defaultsKey = "recogLanguage";
inline constexpr std::string_view automatic = "auto";
inline constexpr std::pair<std::string_view, std::string_view> choices[] = {
    {"en", "English"},    {"es", "Español"},  {"it", "Italiano"},   {"pt", "Português"},
    {"de", "Deutsch"},    {"fr", "Français"}, {"nl", "Nederlands"}, {"pl", "Polski"},
    {"uk", "Українська"}, {"ru", "Русский"},  {"tr", "Türkçe"},     {"id", "Bahasa Indonesia"},
    {"vi", "Tiếng Việt"}, {"ja", "日本語"},   {"ar", "العربية"},    {"el", "Ελληνικά"}};

std::string selected();
// Stores the code as given; a code outside the choices then reads back as "auto".
void setSelected(std::string_view code);
std::optional<std::string> forcedCode();

} // namespace RecognitionLanguage
} // namespace marlet
