#pragma once

#include "common/InterfaceText.hpp"
#include "meetings/MeetingCapture.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace marlet {

// The meetings switch.
namespace MeetingFeature {
inline constexpr std::string_view enabledKey = "meetingTranscripts";
// Anything but a stored Boolean reads as on.
bool isEnabled();
void setEnabled(bool enabled);
// A recording that outlives the switch can still be stopped.
constexpr bool showsControls(bool enabled, bool isRecording) {
    return enabled || isRecording;
}
} // namespace MeetingFeature

// What the system's microphone authorisation means for a meeting start.
enum class MeetingMicrophoneGate { start, ask, withoutMicrophone };
namespace MeetingMicrophoneGates {
// 3 authorised, 0 not determined, 1 restricted and 2 denied.
MeetingMicrophoneGate decide(int status);
} // namespace MeetingMicrophoneGates

// The one road by which meetings start and stop, its platform steps held as a replaceable value.
struct MeetingStartRoute {
    std::function<int()> microphone;
    std::function<void(std::function<void(bool granted)>)> askMicrophone;
    std::function<bool()> allowed;
    std::function<bool()> isRecording;
    std::function<std::expected<MeetingCapture::Session, MeetingCapture::Error>()> start;
    std::function<void()> failed;
    std::function<void(const InterfaceText& title, const InterfaceText& message)> tell;
    std::function<void(std::function<void()>)> onMain;
    // Whether the microphone-permission line of the quick panel and its instructions, for a start
    // without the microphone: (title, message).
    std::function<std::pair<InterfaceText, InterfaceText>()> microphoneMissingNotice;

    // The shell gives the live steps.
    static MeetingStartRoute live();
    static MeetingStartRoute& current();

    // Main thread: true while macOS's microphone question is on screen.
    static bool questionOpen;

    // True when the start may go on; logs why not.
    static bool refusal();
    // The start road; `afterAnswer` only when it runs again after the microphone question.
    static void startRecording(bool afterAnswer);
    static void stopRecording();
};

namespace MeetingHotkey {
// Stops a running recording, or starts one when nothing refuses it.
void toggleRecording();
} // namespace MeetingHotkey

} // namespace marlet
