/*
 * Carries out what the header and the tabs ask for. Transcribing and making notes set `busy`, run
 * on a background queue and come back through onMainWhileAlive, so MeetingsState changes on the
 * main queue and only while it still exists. Copying, revealing and deleting act at once on the
 * current selection.
 */
#include "meetings/window/MeetingDetailActions.hpp"

#include "ai/CloudConsent.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

// The state as work off the main thread holds it: the token was taken on the main thread.
struct HeldState {
    // Not owned and possibly dangling; use it only after `alive` has been locked.
    MeetingsState* state;
    std::weak_ptr<bool> alive;
};

// Runs `step` on the main queue while the state lives.
void onMainWhileAlive(const HeldState& held, std::function<void(MeetingsState&)> step) {
    platform::DispatchQueue::main().async([alive = held.alive, state = held.state, step = std::move(step)] {
        // Checked when the block runs, not when it is queued, because the state can go away in
        // between.
        if (alive.lock()) {
            step(*state);
        }
    });
}

} // namespace

bool MeetingDetailActions::isRecording(const MeetingsState::Row& row) {
    return MeetingLiveFeed::isRecordingFolder(row.id, MeetingLiveFeed::shared().session().get());
}

void MeetingDetailActions::transcribe(const MeetingsState::Row& row, bool force) const {
    // A refused request leaves before `busy` is set, so nothing has to be undone.
    if (!MeetingsState::canTranscribe(row.hasTranscript, force, isRecording(row),
                                      MeetingAfterStop::isPending(row.folder.url))) {
        return;
    }
    st.busy.set(TableText{"meetings.busy.transcribe", "Расшифровываю…"});
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([held = HeldState{&st, st.lifetime()}, transcribe = work.transcribe, folder = row.folder,
                id = row.id] {
            transcribe(folder);
            onMainWhileAlive(held, [id](MeetingsState& s) {
                s.busy.set(std::nullopt);
                s.kind.set(std::nullopt);
                s.forgetSearchText(id);
                s.reload();
                s.namesRow.reset();
                s.syncSelection();
            });
        });
}

// An existing result is only shown. Without one, an allowed cloud request is sent; if it is not
// allowed, the tab still switches, with no result behind it.
void MeetingDetailActions::makeResult(const MeetingsState::Row& row, MeetingNotes::Kind kind) const {
    if (!row.hasResult(kind)) {
        if (MeetingNotes::cloudAllowed()) {
            st.busy.set(TableText{"meeting.panel.busy.notes", "Спрашиваю модель…"});
            platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
                .async([held = HeldState{&st, st.lifetime()}, work = work, folder = row.folder, id = row.id,
                        kind] {
                    // This wait can block, so it happens on the background queue, before anything
                    // is sent.
                    work.waitForAfterStop(folder);
                    auto written = work.send(folder, kind);
                    if (!written) {
                        Log::write("⚠ meeting/" + std::string(MeetingNotes::rawValue(kind)) + ": " +
                                   MeetingNotes::logText(written.error()));
                    } else {
                        onMainWhileAlive(held, [id, kind](MeetingsState& s) {
                            s.forgetSearchText(id);
                            s.kind.set(kind);
                            s.reload();
                        });
                    }
                    // Queued after the success step on the serial main queue, so `busy` clears
                    // once the new result is selected. It also runs after a failure, which leaves
                    // the chosen tab as it was.
                    onMainWhileAlive(held, [](MeetingsState& s) { s.busy.set(std::nullopt); });
                });
            // Leaves without switching now; the tab changes only when the result has been written.
            return;
        }
        if (CloudConsent::isEverythingLocal()) {
            Log::write("Meeting notes: not sent - everything-local is on");
        }
    }
    st.kind.set(kind);
}

void MeetingDetailActions::copyResult() const {
    // Read as the pane shows it: a missing, unreadable or non-UTF-8 file copies nothing.
    std::string text = st.currentText();
    // Comes before clearContents, so an empty text keeps what the user had copied earlier.
    if (text.empty()) {
        return;
    }
    auto& pasteboard = platform::Desktop::current().pasteboard();
    pasteboard.clearContents();
    pasteboard.setString(text);
}
void MeetingDetailActions::revealInFinder() const {
    auto row = st.selectedRow();
    if (!row) {
        return;
    }
    auto file = st.currentFileURL();
    // Without a current file the meeting's folder itself is selected.
    platform::Desktop::current().workspace().selectFile(file ? file->string() : row->folder.url.string(),
                                                        row->folder.url.string());
}

void MeetingDetailActions::deleteSelected(const MeetingsState::Ask& ask) const {
    st.deleteSelected(MeetingsState::recordingFolderName(), ask);
}

} // namespace marlet
