// The live reading of a Whisper segment's text for the spoken seconds: the clean-up belongs to the
// recognition area above the dictation area, so it is wired here at the top.
#include "dictation/SpokenSeconds.hpp"
#include "recognition/WhisperText.hpp"

namespace marlet {

SegmentText SegmentText::live() {
    return SegmentText{.clean = WhisperText::clean, .isHallucination = isWhisperHallucination};
}

} // namespace marlet
