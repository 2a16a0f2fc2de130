// The live effects of the meeting recorder: the settings page's microphone test sits above the
// meetings area, so the recorder is handed it here at the top.
#include "meetings/MeetingCapture.hpp"
#include "settings/kit/V4MicTest.hpp"

namespace marlet {

MeetingCapture::Effects MeetingCapture::Effects::live() {
    return Effects{.yieldMicrophoneTest = V4MicTest::yieldToCapture};
}

} // namespace marlet
