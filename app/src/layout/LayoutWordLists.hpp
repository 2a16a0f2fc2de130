#pragma once

#include "layout/LayoutText.hpp"

#include <string_view>

// The switcher's built-in word lists, lower case; fixed for the process.
namespace marlet::LayoutWordLists {

using Words = LayoutText::Set;

// Words never converted: technical words, brands, commands and short English words.
const Words& builtInExceptions();
const Words& russianAbbreviations();
const Words& russianFunctionWords();
const Words& russianShortWords();
const Words& webPrefixes();
const Words& punctAll();
const Words& punctPure();
const Words& punctLetterTrail();
const Words& ruVowels();
// Per language; empty for other languages.
const Words& soloWords(std::string_view language);
const Words& twinWords(std::string_view language);
const Words& oneLetterWords(std::string_view language);

} // namespace marlet::LayoutWordLists
