#pragma once

#include "meetings/MeetingTranscriptMarkdown.hpp"
#include "meetings/windows/MeetingWord.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet::MeetingTranscriber {

// A speaker's utterance breaks at a longer gap; a few own words inside the far side's speech join
// its utterance as an interjection; an own fragment this like a far word this close is its echo.
inline constexpr double turnGap = 1.5;
inline constexpr std::size_t interjectionRun = 3;
inline constexpr double distortedEchoWindow = 3.0;
inline constexpr double distortedEchoSimilarity = 0.6;

// Both channels' words as the transcript's utterances in time order, the speaker echo removed when
// the setting says so, each Russian utterance punctuated. `farSpeakers` names each far word's voice.
std::vector<Line> buildLines(const std::vector<MeetingWord>& own, const std::vector<MeetingWord>& far,
                             const std::string& ownLabel, const std::string& farLabel,
                             const std::optional<std::vector<std::string>>& farSpeakers);

} // namespace marlet::MeetingTranscriber
