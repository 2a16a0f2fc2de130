#pragma once

#include "layout/NgramModel.hpp"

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

} // namespace LayoutText
} // namespace marlet
