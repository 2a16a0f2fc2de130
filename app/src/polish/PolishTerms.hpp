#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The word knowledge of polish that no dictionary holds: the shipped work vocabulary
// ("ru_terms.tsv", loaded once per process) and the exceptions the person taught by undoing a
// polish correction ("polishExceptions", read afresh at each use).
namespace PolishTerms {

inline constexpr std::string_view exceptionsKey = "polishExceptions";

// Whether the word (already lower-cased) is a term or begins with a term stem.
bool isWorkTerm(std::string_view word);
std::size_t workTermCount();
std::set<std::string, std::less<>> exceptions();
// Stores the text's words of two characters or more with a letter, lower-cased; logs when the
// stored set grew.
void rememberExceptions(std::string_view text);

} // namespace PolishTerms
} // namespace marlet
