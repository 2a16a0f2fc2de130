#pragma once

#include <string>
#include <vector>

namespace marlet::platform::ScriptLookAlikes {

// Text read in Russian and English together comes back with words whose letters look the same in
// both scripts (а a, е e, о o, р p, с c, у y, х x, т m and the capitals А В Е К М Н О Р С Т Х У) read
// in the wrong one: "send те the agenda" with a Cyrillic т and е. Each word (a run of letters) takes
// one script for its look-alike letters, the first of these that has one:
//   1. its own letters that exist in one script only, by their majority;
//   2. the other words of its line that rule 1 settles, by their majority;
//   3. the words of the whole reading that rule 1 settles, by their majority;
//   4. the script most of its letters were read in, Latin on a tie.
// The look-alikes of the other script are then written in that one; every other character stays.
// So a Latin word stays Latin and a Russian word Russian, a word of look-alikes alone among Latin
// words is Latin, and no word keeps look-alikes of both scripts.
std::vector<std::string> settled(const std::vector<std::string>& lines);

} // namespace marlet::platform::ScriptLookAlikes
