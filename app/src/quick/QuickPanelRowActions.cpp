/*
 * Carries out the actions of the panel's rows and buttons. The three paste functions share one
 * helper that closes the panel and then hands over the text with its source. The meeting functions
 * copy the recorder's state into the panel's state, now and again after a delay.
 */
#include "quick/QuickPanelRowActions.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelState.hpp"

namespace marlet::QuickPanelRowActions {
namespace {

void pasteAfterClose(QuickPanelController& controller, std::string_view reason, const std::string& text,
                     std::string_view source) {
    controller.close(false, reason);
    // With no paste service set, the panel still closes and nothing is pasted.
    if (const auto& paste = QuickPanelCardServices::shared().paste) {
        paste(text, source);
    }
}

void readRecorder(QuickPanelState& state) {
    state.meetingRecording.set(MeetingCapture::shared().isRecording());
}

} // namespace

void pasteHistory(QuickPanelController& controller, const std::string& text) {
    pasteAfterClose(controller, "paste from list", text, "history");
}

void pasteCloudAction(QuickPanelController& controller, const CloudActionHistoryItem& item) {
    pasteAfterClose(controller, "paste from list", item.text, "cloud actions");
}

void pasteClip(QuickPanelController& controller, ClipboardManager& clipboard, const ClipboardItem& clip) {
    clipboard.bringToFront(clip.id);
    pasteAfterClose(controller, "clipboard row selected", clip.text, "clipboard");
}

void hideShortcutHint(QuickPanelState& state) {
    state.dismissShortcutHint();
}

void rereadMeetingRecording(const std::shared_ptr<QuickPanelState>& state) {
    readRecorder(*state);
    // The weak pointer keeps the pending read from prolonging the state's life; if the state is
    // gone, the read is skipped. Only this later read also refreshes the state.
    platform::DispatchQueue::main().asyncAfter(meetingRereadDelay, [weak = std::weak_ptr(state)] {
        if (const auto held = weak.lock()) {
            readRecorder(*held);
            held->refresh();
        }
    });
}

void toggleMeetingRecording(const std::shared_ptr<QuickPanelState>& state) {
    state->cancelFlyoutAim();
    // Toggled before the reread, so that even the first read can see the change.
    MeetingHotkey::toggleRecording();
    rereadMeetingRecording(state);
}

} // namespace marlet::QuickPanelRowActions
