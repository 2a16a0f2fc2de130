#pragma once

#include "dictation/DictationOutputFormat.hpp"

#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The rule that writes the first letter of every sentence in lower case, unless the word is an
// acronym, a name or a word the person capitalises. Pure; any thread.
namespace DictationOutputCase {

// Normalised abbreviations whose period ends no sentence.
const std::set<std::string, std::less<>>& abbreviations();
// Lower case, with "ё" as "е": the form every word lookup of the text rules compares.
std::string normalizedWord(std::string_view word);
std::string lowercaseSentenceStarts(std::string_view text, const KeepCapital& keepCapital);
// A capitalised word that the person's word list holds exactly as written.
bool keepsCapitalByDictionary(std::string_view word);

} // namespace DictationOutputCase
} // namespace marlet
