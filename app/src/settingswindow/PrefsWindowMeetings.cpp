// The meetings and history pages' switches and the clipboard list: each writes its owner and reads
// the owner back.
#include "clipboard/ClipboardHistoryUndo.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "dictation/DictationHistory.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {
namespace {

// The recorder changes state a moment after the toggle; the views that read it look again then.
constexpr double recordingRepublishDelay = 0.4;

} // namespace

void PrefsWindow::toggleMeetingNotesCloud() {
    // The old value comes from the owner and not from the page, so the switch flips what is really
    // stored even if the page is out of date.
    const bool old = MeetingNotes::cloudSetting();
    MeetingNotes::setCloudSetting(!old);
    state_.meetingNotesCloudOn.set(!old);
    Log::write(std::string("meetings: cloud notes ") + (old ? "off" : "on"));
}

void PrefsWindow::toggleMeetingPolish() {
    const bool old = state_.meetingPolishOn.get();
    (void)platform::Defaults::standard().set(MeetingPolish::enabledKey, !old);
    // The page shows what MeetingPolish reports after the write and not the value just written, so
    // a setting that did not take effect is not shown as changed.
    state_.meetingPolishOn.set(MeetingPolish::isEnabled());
    Log::write(std::string("meeting/polish: ") + (old ? "off" : "on") + " (by the person in Settings)");
}

void PrefsWindow::setMeetingAudioDays(std::int64_t days) {
    // The meeting store applies the retention; nothing is deleted here.
    (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, days);
    // Read back through the store, so the page shows the retention the store will use, even where
    // that differs from the number passed in.
    state_.meetingAudioDays.set(MeetingStore::audioRetentionDays());
    // A value of -1 stands for keeping the audio without limit; other values are logged as days,
    // so 30 gives "30 d".
    Log::write("meeting: audio retention " +
               (days == -1 ? std::string("unlimited") : std::to_string(days) + " d"));
}

void PrefsWindow::openMeetingsWindow() {
    Log::write("meeting/window: open from Settings");
    services_.showMeetingsWindow();
}

void PrefsWindow::toggleMeetingRecording() {
    services_.toggleMeetingRecording();
    // The recording state is not held in state_, so no setter announces it. One change is sent at
    // once and another after the delay, when the recorder has caught up.
    state_.sendChange();
    platform::DispatchQueue::main().asyncAfter(recordingRepublishDelay, [this, alive = lifetime()] {
        if (alive.lock()) {
            state_.sendChange();
        }
    });
}

void PrefsWindow::toggleCommandHistory() {
    const bool old = CloudActionHistory::isEnabled();
    CloudActionHistory::setEnabled(!old);
    state_.commandHistoryOn.set(!old);
    Log::write(std::string("voice command history: saving ") + (old ? "off" : "on"));
}

void PrefsWindow::toggleDictationHistory() {
    const bool old = state_.dictationHistoryOn.get();
    DictationHistory::setEnabled(!old);
    // Like the polish switch, this reads the setting back from its owner after writing it.
    state_.dictationHistoryOn.set(DictationHistory::isEnabled());
    Log::write(std::string("dictations: saving ") + (old ? "off" : "on"));
}

void PrefsWindow::showClipboardItems() {
    // The page holds its own list, so each action that changes the clipboard history calls this
    // afterwards.
    state_.clipboardItems.set(services_.clipboard->items());
}

// The clearing goes through the undo manager in state_, so it can be taken back. The reader
// fetches the items at the time it is called, not those present when the history was cleared.
void PrefsWindow::clearClipboardHistory() {
    ClipboardManager* clipboard = services_.clipboard;
    (void)ClipboardHistoryUndo::clear(
        clipboard->items(), *state_.undo, [clipboard] { return clipboard->items(); },
        [this, clipboard, alive = lifetime()](ClipboardHistoryUndo::Items items) {
            // The manager is captured by itself, so the items are replaced even when the
            // controller has gone; only showing them again depends on it.
            clipboard->replaceItems(std::move(items));
            if (alive.lock()) {
                showClipboardItems();
            }
        });
}

void PrefsWindow::togglePinnedClip(const std::string& id) {
    services_.clipboard->togglePin(id);
    showClipboardItems();
}

void PrefsWindow::removeClip(const std::string& id) {
    services_.clipboard->remove(id);
    showClipboardItems();
}

} // namespace marlet
