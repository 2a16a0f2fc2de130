/*
 * Fills and shows the panel offered when a recording is ready, then carries out the choice made on
 * it. Showing it sets the state from the folder's details and the model installer, then builds a
 * new window over that state. A choice passes copies of the folder and the jobs to a background
 * queue, which waits for the after-stop work, transcribes if needed and sends for notes. The
 * outcome returns to the main queue, either opening the meetings window or putting the error in
 * the hint. Queued work holds the panel weakly, so it does not keep it alive.
 */
#include "meetings/MeetingChoicePanel.hpp"

#include "ai/CloudConsent.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "meetings/panel/MeetingChoiceView.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settings/models/ModelPanelPlacement.hpp"

namespace marlet {

namespace ui = platform::ui;

// The text is given as a closure, which needs its own copy of meta because it can run after this
// call returns. Parts that are missing are left out along with their separator; without a length
// or an application the line is empty.
InterfaceText MeetingChoicePanel::metaLine(const std::optional<MeetingStore::Meta>& meta) {
    return InterfaceText::written([meta] {
        std::vector<std::string> parts;
        if (meta && meta->seconds > 0) {
            parts.push_back(MeetingTranscriber::durationText(meta->seconds));
        }
        if (meta && meta->app) {
            parts.push_back(*meta->app);
        }
        return platform::Text::joined(parts, " · ");
    });
}

// The order of the tests is the priority: a model being loaded comes before a missing one, and the
// cloud setting matters only when neither holds. The state's model flags must therefore be set
// before this is called.
TableText MeetingChoicePanel::hintText(const MeetingChoiceState& state) {
    if (state.modelBusy.get()) {
        return TableText{
            "meeting.panel.hint.modelBusy",
            "Запись цела. Модель расшифровки загружается — текст появится сам, как только она встанет."};
    }
    if (state.modelMissing.get()) {
        return TableText{"meeting.panel.hint.modelMissing",
                         "Запись цела. Для расшифровки нужна модель распознавания — она скачается "
                         "один раз и останется на Mac."};
    }
    if (MeetingNotes::cloudAllowed()) {
        return TableText{
            "meeting.panel.hint.cloud",
            "Расшифровка местная. Заметки и резюме делает облачная модель — расшифровка уйдёт наружу."};
    }
    return TableText{
        "meeting.panel.hint.off",
        "Расшифровка местная. Отправка в облако выключена в настройках, заметки и резюме недоступны."};
}

TableText MeetingChoicePanel::busyHint(bool notes) {
    return notes ? TableText{"meeting.panel.busy.notes", "Спрашиваю модель…"}
                 : TableText{"meetings.busy.transcribe", "Расшифровываю…"};
}

MeetingChoicePanel::Work MeetingChoicePanel::Work::live() {
    // The functions are matched to the fields of Work by position, so a change in the order of
    // those fields must be repeated here.
    return {
        [](const MeetingStore::Folder& folder) { MeetingAfterStop::waitUntilDone(folder.url); },
        [](const MeetingStore::Folder& folder) {
            // A transcription that made nothing is no error here.
            (void)MeetingTranscriber::transcribeSession(MeetingRecovery::session(folder));
        },
        [](const MeetingStore::Folder& folder, MeetingNotes::Kind kind) {
            return MeetingNotes::send(folder, kind);
        },
        [](const MeetingStore::Folder& folder, std::optional<MeetingNotes::Kind> kind) {
            MeetingsWindow::shared().show(folder, kind);
        },
    };
}

MeetingChoicePanel& MeetingChoicePanel::shared() {
    return platform::Platform::current().shared<MeetingChoicePanel>();
}

void MeetingChoicePanel::show(const MeetingStore::Folder& folder) {
    folder_ = folder;
    const auto meta = MeetingStore::readMeta(folder);
    state.title.set(TableText{"meeting.panel.title", "Запись готова"});
    state.meta.set(metaLine(meta));
    auto& installer = MeetingModelInstaller::shared();
    // At most one of the two model flags is set: a needed model is either busy or missing, and
    // when none is needed both are false.
    const bool needs = installer.needsDownload();
    state.modelBusy.set(needs && installer.isBusy());
    state.modelMissing.set(needs && !state.modelBusy.get());
    // The transcript is not offered when it exists already or when the after-stop work for this
    // folder is still pending.
    state.offersTranscript.set(!(folder.hasTranscript() || MeetingAfterStop::isPending(folder.url)));
    state.hint.set(hintText(state));
    state.busy.set(false);
    makeWindow();
    // Only the origin changes. The corner is worked out from the window's own size, so the window
    // must exist first.
    window_->window().setFrame(
        {ModelPanelPlacement::cornerOrigin(window_->window().frame().size), window_->window().frame().size});
    window_->window().orderFrontRegardless();
    scheduleHide();
}

// Hiding first removes the former window and cancels its timer, which could otherwise close the
// new panel too early.
void MeetingChoicePanel::makeWindow() {
    hide();
    // weak_from_this works only while a shared_ptr owns the panel; without one the pointer is
    // empty and the buttons would do nothing.
    auto weak = weak_from_this();
    // The view gets a plain pointer to the state, which is a member of the panel, so the panel has
    // to outlive the view.
    MeetingChoiceView view{&state,
                           [weak](std::optional<MeetingNotes::Kind> kind) {
                               if (auto panel = weak.lock()) {
                                   panel->act(kind);
                               }
                           },
                           [weak] {
                               if (auto panel = weak.lock()) {
                                   panel->fetchModel();
                               }
                           },
                           [weak] {
                               if (auto panel = weak.lock()) {
                                   panel->hide();
                               }
                           }};
    window_ = ModelPanelPlacement::makePanel(ui::View(std::move(view))
                                                 .layoutDirection(RTL::isActive()
                                                                      ? ui::LayoutDirection::rightToLeft
                                                                      : ui::LayoutDirection::leftToRight),
                                             MeetingChoiceView::width);
}

// Cancelling the earlier work makes the full delay count from the latest call.
void MeetingChoicePanel::scheduleHide() {
    if (hideWork_) {
        hideWork_->cancel();
    }
    hideWork_ = platform::WorkItem::make([weak = weak_from_this()] {
        if (auto panel = weak.lock()) {
            panel->hide();
        }
    });
    platform::DispatchQueue::main().asyncAfter(hideAfter, hideWork_);
}

// Each field is emptied before its old value is used, so a repeated call does nothing. Hiding does
// not cancel a job already running in the background, and folder_ is kept.
void MeetingChoicePanel::hide() {
    if (auto pending = std::exchange(hideWork_, nullptr)) {
        pending->cancel();
    }
    if (auto shown = std::exchange(window_, nullptr)) {
        shown->window().orderOut();
    }
}

void MeetingChoicePanel::act(std::optional<MeetingNotes::Kind> kind) {
    if (!folder_) {
        return;
    }
    // The panel must not vanish while a job runs. The timer is not set again below, so a refusal
    // or an error stays readable until something hides the panel.
    if (hideWork_) {
        hideWork_->cancel();
    }
    // Only notes and summaries need the cloud. A request without a kind, for the transcript, goes
    // on even when sending is switched off.
    if (kind && !MeetingNotes::cloudAllowed()) {
        if (CloudConsent::isEverythingLocal()) {
            Log::write("Meeting notes: not sent - everything-local is on");
        }
        state.hint.set(
            TableText{"meeting.panel.blocked",
                      "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки."});
        return;
    }
    state.busy.set(true);
    // The hint names the first job to be done: notes asked for without a transcript show the
    // transcribing text, because that has to happen first.
    state.hint.set(busyHint(kind && folder_->hasTranscript()));
    // The jobs and the folder are copied into the block, so the background thread does not read
    // members that a later show may change.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([weak = weak_from_this(), work = work, folder = *folder_, kind] {
            produce(weak, work, folder, kind);
        });
}

// Runs on the background queue and is static, so it cannot touch the panel by accident; the panel
// is reached only through the weak pointer on the main queue.
void MeetingChoicePanel::produce(const std::weak_ptr<MeetingChoicePanel>& panel, const Work& work,
                                 const MeetingStore::Folder& folder, std::optional<MeetingNotes::Kind> kind) {
    work.waitForAfterStop(folder);
    // Asked only after the wait, since the after-stop work may have made the transcript meanwhile
    // and a second run would be wasted.
    if (!folder.hasTranscript()) {
        work.transcribe(folder);
    }
    if (kind) {
        auto written = work.send(folder, *kind);
        if (!written) {
            Log::write("⚠ meeting/" + std::string(MeetingNotes::rawValue(*kind)) + ": " +
                       MeetingNotes::logText(written.error()));
            platform::DispatchQueue::main().async([panel, error = written.error()] {
                if (auto shown = panel.lock()) {
                    shown->fail(error);
                }
            });
            return;
        }
    }
    // The function is copied because work is a reference that ends with the background block. The
    // meetings window opens even if the panel is gone by then, so the result is still shown.
    platform::DispatchQueue::main().async([panel, open = work.openMeetings, folder, kind] {
        if (auto shown = panel.lock()) {
            shown->hide();
        }
        open(folder, kind);
    });
}

// Ends the busy state but leaves the panel up. The reason is resolved inside the closure, together
// with the localized sentence that follows it.
void MeetingChoicePanel::fail(const MeetingNotes::Error& error) {
    state.busy.set(false);
    state.hint.set(InterfaceText::written([why = MeetingNotes::errorText(error)] {
        return why.resolved() + " " +
               Localization::string("meeting.notes.failed.body",
                                    "Расшифровка на месте — попробовать можно позже.");
    }));
}

void MeetingChoicePanel::fetchModel() {
    auto& installer = MeetingModelInstaller::shared();
    installer.install(MeetingModelInstaller::Purpose::meetings);
    // Read after install, so that it reflects the download just asked for.
    state.modelBusy.set(installer.isBusy());
    state.modelMissing.set(false);
    hide();
    MeetingModelWindow::shared().showProgress();
}

} // namespace marlet
