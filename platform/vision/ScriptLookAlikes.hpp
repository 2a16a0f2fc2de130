#pragma once

#include <string>
#include <vector>

namespace marlet::platform::ScriptLookAlikes {

// Text read in Russian and English together comes back with letters of one script where the other's
// stood: "send те the agenda" with a Cyrillic т and е, "seпd" with an italic п, "fіle" with a
// Cyrillic і. Which letters look alike comes from Unicode's confusables (ICU's spoof checker: а and
// a, г and r, З and 3) and from the shapes the recogniser gives that Unicode does not list: italic
// п, и, д for n, u, g and small-capital к, н, м, в, ь for k, h, m, b (one way: it gives no Latin
// letter for these), and т with m both ways. Each word (a run of letters) is written in one script,
// the first of these that decides:
//   1. its own letters, those nothing of the other script looks like, by their majority;
//   2. its shapes, when they are more than half of its letters;
//   3. the nearest words of its line that rule 1 decides, on either side (rule 5 when the two
//      nearest are as near and differ: the word stands between phrases of both scripts);
//   4. the words of the whole reading that rule 1 decides, by their majority;
//   5. the script most of its letters were read in, Latin on a tie.
// The letters of the other script that look like a letter of that one are then written in it; a
// letter with no look-alike there stays as read ("thank yoи" is "thank you", "Zдравствуйтe" keeps
// its Z). A letter that looks like a digit (З, б) is the digit only in a word of nothing else
// written in Latin: in a word of other letters it is its script's own. Every other character stays.
std::vector<std::string> settled(const std::vector<std::string>& lines);

} // namespace marlet::platform::ScriptLookAlikes
