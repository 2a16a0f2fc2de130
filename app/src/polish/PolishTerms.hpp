#pragma once

#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The exceptions the person taught polish by undoing a correction ("polishExceptions", read afresh
// at each use).
namespace PolishTerms {

inline constexpr std::string_view exceptionsKey = "polishExceptions";

std::set<std::string, std::less<>> exceptions();
// Stores the text's words of two characters or more with a letter, lower-cased; logs when the
// stored set grew.
void rememberExceptions(std::string_view text);

} // namespace PolishTerms
} // namespace marlet
