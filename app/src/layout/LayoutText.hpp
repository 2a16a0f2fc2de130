#pragma once

#include "layout/NgramModel.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Text on the layout side: user-perceived characters (extended grapheme clusters), kept and
// compared in canonical composed form so that canonically equal characters meet as one key.
namespace LayoutText {

template <class Value> using Map = NgramModel::StringMap<Value>;
using Set = NgramModel::StringSet;

// The characters of the text in canonical composed form.
std::vector<std::string> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
// The grapheme clusters of the text as it stands (`Text::graphemes`), without the segmenter when
// every code point is simple.
std::vector<std::string> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);
// How many code points the text holds when every one is simple (and so a character of its own).
std::optional<std::size_t> simpleCount(std::string_view text);
// One code point that is a whole character by itself and already composed (Latin, Cyrillic,
// punctuation and the like): its own first character and canonical form.
bool isSimpleCharacter(std::string_view character);
// A character is a letter when its first scalar is one.
bool isLetter(std::string_view character);
bool hasLetter(std::string_view text);
// Locale-independent lower case of the composed text.
std::string lowercased(std::string_view text);
std::string composed(std::string_view text);
// The first scalar of the character's canonical decomposition: its base letter.
char32_t baseScalar(std::string_view character);
// The text's first `count` characters.
std::string prefix(std::string_view text, std::size_t count);
// The letters of the text in order, everything else dropped.
std::string lettersOnly(std::string_view text);
// Some character is not a letter; false for the empty text.
bool containsNonLetter(std::string_view text);
// One of the 66 Russian letters: а to я, А to Я, ё and Ё.
bool isRussianLetter(std::string_view character);
bool containsNonRussianLetter(std::string_view text);
// The runs of letters between the other characters, without empty pieces.
std::vector<std::string> splitAtNonLetters(std::string_view text);
bool isAsciiLetter(std::string_view character);
// The order the system's file browser gives names: by the default locale's collation, with runs
// of digits compared as numbers ("file2" before "file10").
bool localizedStandardLess(std::string_view a, std::string_view b);
// "%.<digits>f" in the C locale.
std::string decimals(double value, int digits);
// The shortest decimal form that reads back as the same number ("0.5", "-1.5").
std::string shortestDecimal(double value);
// The characters from `from` up to `to` (or the end) put together.
std::string joined(const std::vector<std::string>& characters, std::size_t from = 0,
                   std::size_t to = std::string::npos);
// Not empty and letters only.
bool isOnlyLetters(std::string_view text);
bool contains(const std::vector<std::string>& list, std::string_view value);

} // namespace LayoutText
} // namespace marlet
