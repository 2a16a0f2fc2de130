#pragma once

#include <string>
#include <vector>

namespace marlet::platform::ScriptLookAlikes {

// Text read in several scripts together comes back with letters of one script where another's stood:
// "send те the agenda" with a Cyrillic т and е, "the rep\u03bfrt" with a Greek ο, "hellօ" with an
// Armenian օ, "seпd" with an italic п. Which letters look alike comes from Unicode's confusables (ICU's
// spoof checker skeletons), between the letters of the scripts the reading holds and the alphabet of
// each script's most likely language (ICU's exemplar characters: English for Latin, Russian for
// Cyrillic, Greek, Armenian, ...), and from the shapes the recogniser gives that Unicode does not
// list: italic п, и, д for n, u, g and small capitals (к and Greek κ, н, м, в, ь) for k, h, m, b, one
// way, into Latin only; т with m both ways. A fullwidth, halfwidth or mathematical letter is first
// read as the letter it presents ("ｈ", "𝐡" are "h"). Han, kana and hangul write one language
// together and are taken as one script.
//
// Each word (a run of letters) is written in one script, the first of these that decides:
//   1. its own letters, those that nothing of another script of the reading looks like, by their
//      majority;
//   2. its shapes, when they are more than half of its letters;
//   3. the nearest words of its line that rule 1 decides, on either side (rule 5 when the two
//      nearest are as near and differ: the word stands between phrases of two scripts);
//   4. the words of the whole reading that rule 1 decides, by their majority;
//   5. the script most of its letters were read in, Latin on a tie.
// The letters of other scripts that look like a letter of that one are then written in it; a letter
// with no look-alike there stays as read ("thank yoи" is "thank you", "Zдравствуйтe" keeps its Z). A
// letter that looks like a digit (З, б) is the digit only in a word of nothing else written in Latin:
// in a word of other letters it is its script's own. Every other character stays.
std::vector<std::string> settled(const std::vector<std::string>& lines);

} // namespace marlet::platform::ScriptLookAlikes
