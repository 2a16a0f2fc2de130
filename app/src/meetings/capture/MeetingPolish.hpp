#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace marlet::MeetingPolish {

inline constexpr std::string_view enabledKey = "meetingPolish";
// Shorter turns are never sent to the corrector.
inline constexpr std::size_t minimumLength = 20;

// Whether Russian turns get the correction model's punctuation; on unless set otherwise.
bool isEnabled();
bool isRussian(std::string_view text);
// The language guess's name for the text ("ru", "latin", ...), for counting the turns left alone.
std::string languageLabel(std::string_view text);
inline constexpr double correctorWaitSeconds = 15;
inline constexpr double correctorPollSeconds = 0.2;
inline constexpr double correctTimeout = 10;
inline constexpr double correctWaitSeconds = 12;
inline constexpr double readyTimeout = 1;
inline constexpr double readyWaitSeconds = 2;

// The turn with the corrector's punctuation merged in, and how many corrector words the merge
// refused; the turn as it came when it is short, the polish is off or the corrector gives nothing.
// Blocks its thread.
std::pair<std::string, int> correct(const std::string& text);
// Makes the corrector ready for a transcript; whether it was started only for it. Blocks up to 15 s.
bool prepare();
// Stops a corrector `prepare` started only for the transcript.
void release(bool takenForTranscript);
// The corrector answers its root address with 200.
bool correctorReady();

} // namespace marlet::MeetingPolish
