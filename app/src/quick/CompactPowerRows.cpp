/*
 * Builds the power rows of the quick panel: pausing and resuming dictation, and quitting.
 * powerRows draws one of two sets of rows, chosen by powerShowsDurations, and starts a refresh
 * loop that copies the live recorders and the remaining pause into the state it draws from. The
 * pause and resume actions change the live pause first and then call the same refresh, so the next
 * drawing agrees with them. Loop and actions hold the panel state weakly and leave it alone once
 * it is gone.
 */
#include "quick/CompactActionDetails.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "dictation/DictationPause.hpp"
#include "meetings/MeetingCapture.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Transaction.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

// An unset service counts as not recording; calling an empty std::function would throw.
bool dictationRecordingNow() {
    const auto& recording = QuickPanelCardServices::shared().dictationRecording;
    return recording && recording();
}

// Keeps the repeated refresh from publishing values that did not change: 15 minutes left, read
// again as 15, writes nothing.
template <class T> void setIfChanged(ui::Published<T>& value, T now) {
    if (!(value.get() == now)) {
        value.set(std::move(now));
    }
}

// The meeting flag is updated before it is read back for the combined flag, so a meeting that has
// just begun blocks pausing in the same pass.
void refreshPauseState(QuickPanelState& state, const CompactActionDetails::Local& local) {
    setIfChanged(state.pausedLeft, DictationPause::remainingMinutes());
    setIfChanged(state.meetingRecording, MeetingCapture::shared().isRecording());
    const bool unavailable = dictationRecordingNow() || state.meetingRecording.get();
    if (local.pauseUnavailable.get() != unavailable) {
        local.pauseUnavailable.set(unavailable);
    }
}

// Runs at once and then every second, for as long as the power rows are shown.
void pauseRefreshLoop(const std::weak_ptr<QuickPanelState>& weakState,
                      const std::weak_ptr<CompactActionDetails::Local>& weakLocal) {
    // If either object is gone, the loop ends here, because nothing schedules another turn. The
    // queued closure holds only weak pointers, so waiting for the next turn keeps neither object
    // alive.
    const auto state = weakState.lock();
    const auto local = weakLocal.lock();
    if (!state || !local) {
        return;
    }
    refreshPauseState(*state, *local);
    platform::DispatchQueue::main().asyncAfter(CompactActionDetails::pauseRefreshInterval,
                                               [weakState, weakLocal] { pauseRefreshLoop(weakState, weakLocal); });
}

// Sets the flag before asking for a new layout, since the two sets differ in their number of rows
// and the layout has to follow the new one.
void showPowerDurations(QuickPanelState& state, QuickPanelController* controller, bool shown) {
    ui::withTransaction({.animation = std::nullopt, .disablesAnimations = true},
                        [&] { state.powerShowsDurations.set(shown); });
    CompactActionDetails::scheduleRelayout(controller, CompactActionDetails::powerRelayoutReason);
}

} // namespace

ui::View CompactActionDetails::powerRows(const Pieces& pieces, const std::shared_ptr<Local>& local) const {
    // This body runs again on each redraw; the flag lets only the first run start a loop for this
    // Local.
    if (!local->refreshing) {
        local->refreshing = true;
        // Queued rather than called directly, so the first refresh does not write state while the
        // rows that read it are being built.
        platform::DispatchQueue::main().async([weakState = std::weak_ptr(state), weakLocal = std::weak_ptr(local)] {
            pauseRefreshLoop(weakState, weakLocal);
        });
    }
    const auto& st = *state;
    const std::weak_ptr weak(state);
    QuickPanelController* owner = controller;
    std::vector<ui::View> rows;
    if (!st.powerShowsDurations.get()) {
        // With 0 minutes left neither the title nor the resume row appears, leaving the pause row,
        // a divider and the quit row.
        if (const int left = st.pausedLeft.get(); left >= 1) {
            rows.push_back(pieces.makeTitle(
                InterfaceText(TableText{"quick.actions.paused", "Голосовой ввод на паузе: ещё %d мин"},
                              {static_cast<std::int64_t>(left)})));
            rows.push_back(pieces.actionRow(
                TableText{"quick.actions.resume", "Возобновить голосовой ввод"}, "play.fill", false, false,
                [weak, local] {
                    DictationPause::resume();
                    if (const auto held = weak.lock()) {
                        // Takes the paused title away now instead of at the loop's next turn.
                        refreshPauseState(*held, *local);
                    }
                },
                "details.power.resume"));
        }
        rows.push_back(pieces.actionRow(
            V4Text("Pause"), "pause", false, true,
            [weak, owner] {
                if (const auto held = weak.lock()) {
                    showPowerDurations(*held, owner, true);
                }
            },
            "details.power.pause"));
        rows.push_back(pieces.makeDivider());
        rows.push_back(pieces.actionRow(
            InterfaceText(TableText{"quick.quit", "Выйти из %1$@"}, {AppIdentity::current().name}), "power",
            false, false,
            [owner] {
                if (owner) {
                    owner->close(false, "other");
                }
                if (const auto& quit = QuickPanelCardServices::shared().quit) {
                    quit();
                }
            },
            "details.power.quit"));
    } else {
        rows.push_back(pieces.actionRow(
            V4Text("Back"), "chevron.backward", false, false,
            [weak, owner] {
                if (const auto held = weak.lock()) {
                    showPowerDurations(*held, owner, false);
                }
            },
            "details.power.back"));
        rows.push_back(pieces.makeDivider());
        rows.push_back(pieces.makeTitle(
            TableText{"quick.actions.pauseHint",
                      "На паузе я не начинаю новые диктовки и команды. Сначала завершите текущую запись."}));
        // Joins the flag from the last refresh with a live look at dictation, so a recording begun
        // since then still disables the durations. One true value is enough.
        const bool blocked = local->pauseUnavailable.get() || dictationRecordingNow() || st.meetingRecording.get();
        for (const int minutes : pauseOptions) {
            rows.push_back(pieces
                               .actionRow(
                                   InterfaceText::written([minutes] { return pauseTitle(minutes); }), "clock",
                                   false, false,
                                   [weak, owner, local, minutes] {
                                       // The recorder itself, not the model's copy, has the last word.
                                       if (dictationRecordingNow() ||
                                           MeetingCapture::shared().isRecording()) {
                                           // A recording may have begun after the rows were drawn
                                           // as enabled. The click then changes nothing and the
                                           // durations stay open.
                                           return;
                                       }
                                       DictationPause::pause(minutes);
                                       if (const auto held = weak.lock()) {
                                           // Refreshing before switching back means the first set
                                           // is drawn with the new remaining time already in
                                           // place.
                                           refreshPauseState(*held, *local);
                                           showPowerDurations(*held, owner, false);
                                       }
                                   },
                                   "details.power.pause." + std::to_string(minutes))
                               .disabled(blocked));
        }
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows));
}

} // namespace marlet
