// The live operations of audio capture and of its storage reserve. They reach the dictation timing,
// the recognition worker's client, the settings microphone test, the focus, the meeting recorder
// and the result window, all above the audio area, so they are wired here at the top; the capture
// stays below them, and a test gives it its own.
#include "audio/CaptureEffects.hpp"

#include "accessibility/FocusSnapshot.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/Recorder.hpp"
#include "design/MarletDialog.hpp"
#include "dictation/DictationPause.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "meetings/MeetingCapture.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/CloudResultWindow.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "settings/kit/V4MicTest.hpp"

namespace marlet {
namespace {

// What an ordinary user may still write on the volume of the capture folder.
std::optional<std::uint64_t> captureVolumeCapacity() {
    auto free = platform::Files::freeSpace(Recorder::captureFolder());
    return free ? std::optional(*free) : std::nullopt;
}

} // namespace

CaptureEffects CaptureEffects::live() {
    return CaptureEffects{
        .beginStartTiming = [](platform::Date keyDown) { DictationStartTiming::shared().begin(keyDown); },
        .markStartTiming = [](std::string_view mark,
                              platform::Date at) { DictationStartTiming::shared().mark(mark, at); },
        .focusedFieldIsSecure =
            [] {
                auto reading = FocusSnapshot::shared().current();
                return reading && reading->isSecureField() == true;
            },
        .dictationPaused = DictationPause::isPaused,
        .meetingRecording = [] { return MeetingCapture::shared().isRecording(); },
        .yieldMicrophoneTest = V4MicTest::yieldToCapture,
        .keyReleased = [](const std::string& capture) { NativePilot::shared().keyReleased(capture); },
        .cancelSession = [](const std::string& capture) { NativePilot::shared().cancelSession(capture); },
        .recordingHandedOver =
            [](const std::string& firstPiece) { NativePilot::shared().scheduleUnfinishedCheck(firstPiece); },
    };
}

DictationStorage::Callbacks DictationStorage::Callbacks::live() {
    return Callbacks{
        .availableCapacity = captureVolumeCapacity,
        // The system keeps no purgeable space aside here: what important work may use is what anyone may.
        .readImportantUsageCapacity = captureVolumeCapacity,
        .presentNotice =
            [](const InterfaceText& title, const InterfaceText& message) {
                CloudResultWindow::shared().showError(message, false, true, title);
            },
        .resultWindowBusy =
            [] {
                auto& window = CloudResultWindow::shared();
                return window.isShowingResult() || ScreenReplyActivity::shared().hasOwner() ||
                       ScreenReplyCoordinator::shared().isGenerating() || window.isVisible();
            },
        .retryLater =
            [](std::function<void()> retry) {
                platform::DispatchQueue::main().asyncAfter(1, std::move(retry));
            },
        .runDialog =
            [](const Dialog& dialog) {
                MarletDialog::run(
                    MarletDialogSpecification::notice(dialog.title, dialog.symbol, dialog.paragraphs));
            },
    };
}

} // namespace marlet
