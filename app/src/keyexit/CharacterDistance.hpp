#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marlet::CharacterDistance {

// Edit distances over characters (each element one character; insertion, deletion and substitution
// cost 1, characters equal as strings), exact, by Myers' bit-vector method: the pattern is held 64
// characters to a machine word, so 8,000 characters against four times as many take milliseconds.

// The Levenshtein distance of the two sequences.
std::int64_t levenshtein(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The least distance between the pattern and any run of consecutive characters of the text (a match
// may begin and end anywhere in the text at no cost); the pattern's length for an empty text.
std::int64_t bestSubstring(const std::vector<std::string>& pattern, const std::vector<std::string>& text);

} // namespace marlet::CharacterDistance
