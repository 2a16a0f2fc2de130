#pragma once

#include "meetings/windows/MeetingWord.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingTranscriber {

inline constexpr std::string_view dropBleedKey = "meetingDropBleed";
// A speaker's words further apart than this start a new line; the far side's recognition must lead
// the own words by this much before they are compared with it. The live lines use both too.
inline constexpr double lineGap = 1.5;
inline constexpr double holdMargin = 1.5;
// An own word echoes a far word of the same key starting this close; only this many echoing words
// in a row are taken for the speakers' sound picked up by the microphone.
inline constexpr double echoWindow = 1.5;
inline constexpr double echoRunGap = 1.5;
inline constexpr std::size_t echoMinimumRun = 3;

// Whether microphone words that repeat the far side are dropped; on unless set otherwise.
bool dropBleedEnabled();

// The own words without the runs that repeat the far side, whatever the setting says; all of them
// when either list is empty. Both lists are in time order.
std::vector<MeetingWord> echoRule(const std::vector<MeetingWord>& own, const std::vector<MeetingWord>& far);

// 1 for equal texts, 0 when either is empty, otherwise 1 - edit distance / longer length, in
// characters as the reader sees them.
double similarity(std::string_view a, std::string_view b);

} // namespace marlet::MeetingTranscriber
