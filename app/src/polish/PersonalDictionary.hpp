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

std::vector<std::string> entries();
// The trimmed word when it has 2 to 32 characters, no number or white space, only letters and
// - ' ’ . inside, and a letter at both ends; else none.
std::optional<std::string> normalize(std::string_view candidate);
bool contains(std::string_view word);
// Inserts the normalised word at the front; false when it is not a word or already there.
bool add(std::string_view candidate);
void save(const std::vector<std::string>& words);

} // namespace PersonalDictionary
} // namespace marlet
