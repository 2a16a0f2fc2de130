#pragma once

#include <set>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// The word tests that keep the corrector off the person's words, built on the layout switcher's
// dictionaries, the person's word lists and the work vocabulary, and the exceptions the person
// taught polish by undoing a correction ("polishExceptions", read afresh at each use). Words are
// lower-cased here.
namespace PolishTerms {

inline constexpr std::string_view exceptionsKey = "polishExceptions";

std::set<std::string, std::less<>> exceptions();
// Stores the text's words of two characters or more with a letter, lower-cased; logs when the
// stored set grew.
void rememberExceptions(std::string_view text);

// The word or its ё-folded form is in a dictionary of the switcher's or a list of the person's.
bool isKnownToPerson(std::string_view word, const LayoutSwitcher& switcher);
// The corrector may not change the word: too short, a number, Latin letters, known to the person,
// or a hyphenated word of known parts.
bool isProtected(std::string_view word, const LayoutSwitcher& switcher);
// No е/ё/о repair of the word: as `isProtected`, but the corpus and the open words do not count.
bool isYoGuarded(std::string_view word, const LayoutSwitcher& switcher);
// Quick actions' known word: the personal dictionary, the never-converted words, the person's
// knowledge, or for a Latin word the English check.
bool isKnownForActions(std::string_view word, const LayoutSwitcher& switcher);

} // namespace PolishTerms
} // namespace marlet
