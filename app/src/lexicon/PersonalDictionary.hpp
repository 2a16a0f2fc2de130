#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The person's own word list: names, brands and jargon that no automatic edit may touch. Stored
// newest first under "personalDictionary"; membership is case-insensitive and answered from a
// cache of the lower-cased entries, so the typing path reads the settings only once.
namespace PersonalDictionary {

inline constexpr std::string_view key = "personalDictionary";
inline constexpr std::size_t maxWords = 500;
inline constexpr std::size_t minLength = 2;
inline constexpr std::size_t maxLength = 32;

std::vector<std::string> entries();
std::size_t count();
// The trimmed word when it has 2 to 32 characters, no number or white space, only letters and
// - ' ’ . inside, and a letter at both ends; else none.
std::optional<std::string> normalize(std::string_view candidate);
bool contains(std::string_view word);
// Inserts the normalised word at the front; false when it is not a word or already there.
bool add(std::string_view candidate);
void save(const std::vector<std::string>& words);
// The Settings field's pieces between "," and line feeds, trimmed, empty ones dropped; not validated.
std::vector<std::string> parse(std::string_view text);
// Saves the valid candidates in their order, the first of each word (case-insensitively), at most 500.
void replaceAll(const std::vector<std::string>& candidates);
// The entries joined with ", ", as the Settings field shows them.
std::string displayText();
// The next membership test reads the settings again (after a change made elsewhere).
void invalidateCache();
// Saves the Settings field's text, logs the count and answers the field's new text.
std::string saveFromSettings(std::string_view text);

} // namespace PersonalDictionary
} // namespace marlet
