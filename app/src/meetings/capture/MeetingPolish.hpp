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
// The text to use and how many of the person's words the merge kept against the corrector (for now
// the text as it came, and 0).
std::pair<std::string, int> correct(const std::string& text);
// Whether the corrector was taken only for this transcript (for now never); `release` gives it back.
bool prepare();
void release(bool takenForTranscript);

} // namespace marlet::MeetingPolish
