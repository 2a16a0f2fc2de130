/*
 * Asks whether notes should be made from a meeting's transcript in the cloud, and makes them after
 * a yes. Both offerOnce and offer build a draft and pass it to ask, which leads to start directly
 * or by way of showPreview. The dialogs are modal and answer with the id of a button. Sending runs
 * on a background queue and its result returns to the main queue. The completion is called once on
 * each path, whether the person declines, the cloud is off, or sending fails or succeeds.
 */
#include "meetings/notes/MeetingNotesOffer.hpp"

#include "ai/CloudConsent.hpp"
#include "common/HorizontalSpace.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/StatsFormat.hpp"
#include "design/MarletDialog.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::MeetingNotesOffer {
namespace {

constexpr std::string_view warningSymbol = "exclamationmark.triangle";

TableText notNow() {
    return TableText{"meeting.notes.ask.no", "Не сейчас"};
}

TableText makeNotes() {
    return TableText{"meeting.notes.ask.yes", "Сделать заметки"};
}

void runNotice(InterfaceText title, InterfaceText paragraph) {
    (void)MarletDialog::runModal(MarletDialogSpecification::notice(
        std::move(title), std::string(warningSymbol), {std::move(paragraph)}));
}

TableText failedTitle() {
    return TableText{"meeting.notes.failed.title", "Заметки не получились"};
}

void reveal(const std::filesystem::path& file, const MeetingStore::Folder& folder) {
    platform::Desktop::current().workspace().selectFile(file.string(), folder.url.string());
}

// An indicator may be left unset, and calling an empty std::function throws, so unset ones are
// skipped.
void call(const std::function<void()>& indicator) {
    if (indicator) {
        indicator();
    }
}

} // namespace

// One instance shared through the current platform. start calls recognizing, and later either
// succeeded or idle.
StatusIndicators& statusIndicators() {
    return platform::Platform::current().shared<StatusIndicators>();
}

// The ids "preview" and "notes" are what ask compares the answer with, so they must change
// together with it. The count is captured by value, so the text does not depend on the caller's
// variables.
MarletDialogSpecification askDialog(std::int64_t count) {
    return MarletDialogSpecification::fromButtons(
        TableText{"meeting.notes.ask.title", "Сделать заметки по встрече?"}, "text.badge.star",
        {InterfaceText(TableText{"meeting.notes.ask.size",
                                 "Уйдёт вся расшифровка — %1$@ знаков, с речью всех участников."},
                       {InterfaceText::written([count] { return countText(count); })})},
        {{"preview", TableText{"meeting.notes.ask.preview", "Показать, что уйдёт ›"},
          MarletDialogRole::alternative},
         {"later", notNow(), MarletDialogRole::cancel},
         {"notes", makeNotes(), MarletDialogRole::primary}});
}

// Uses the same "later" and "notes" ids as askDialog but has no preview button, so the preview
// cannot lead back to itself.
MarletDialogSpecification previewDialog() {
    return MarletDialogSpecification::fromButtons(
        TableText{"meeting.notes.preview.title", "Посмотрите, что уйдёт"}, "doc.text.magnifyingglass",
        {TableText{"meeting.notes.preview.body", "Файл лежит в папке встречи — откройте его и решите."}},
        {{"later", notNow(), MarletDialogRole::cancel}, {"notes", makeNotes(), MarletDialogRole::primary}});
}

std::string countText(std::int64_t count) {
    std::string text = StatsFormat::number(count);
    // An empty result from the formatter falls back to plain digits, so the question does not lose
    // its number.
    if (text.empty()) {
        text = std::to_string(count);
    }
    return unbrokenSpaces(text);
}

std::string previewFileName() {
    return Localization::string("meeting.preview.file", "что-уйдёт-в-облако.txt");
}

// The quiet variant: a meeting already offered, or one no draft can be made for, goes straight to
// the completion without a message.
void offerOnce(const MeetingStore::Folder& folder, Completion completion) {
    if (MeetingNotes::wasOffered(folder)) {
        completion();
        return;
    }
    // Marked before the draft is made and the question is asked, so a declined offer or a missing
    // draft also counts as offered and is not repeated.
    MeetingStore::updateMeta(folder, [](MeetingStore::Meta& meta) { meta.notesOffered = true; });
    auto draft = MeetingNotes::makeDraft(folder, MeetingNotes::Kind::notes);
    if (!draft) {
        completion();
        return;
    }
    ask(*draft, folder, std::move(completion));
}

// Neither reads nor sets the offered mark, so it can be used repeatedly. Unlike offerOnce, it
// tells the person why no draft could be made.
void offer(const MeetingStore::Folder& folder, Completion completion) {
    auto draft = MeetingNotes::makeDraft(folder, MeetingNotes::Kind::notes);
    if (!draft) {
        runNotice(failedTitle(), draft.error().text());
        completion();
        return;
    }
    ask(*draft, folder, std::move(completion));
}

void ask(const MeetingNotes::Draft& draft, const MeetingStore::Folder& folder, Completion completion) {
    const auto count = static_cast<std::int64_t>(MeetingNotes::characterCount(draft));
    const std::string answer = MarletDialog::runModal(askDialog(count));
    if (answer == "notes") {
        start(folder, std::move(completion));
    } else if (answer == "preview") {
        showPreview(draft, folder, std::move(completion));
    } else {
        completion();
    }
}

void showPreview(const MeetingNotes::Draft& draft, const MeetingStore::Folder& folder,
                 Completion completion) {
    // The preview goes into the meeting folder under a localized name and is not removed here,
    // whatever the person then decides.
    const auto file = folder.url / previewFileName();
    // The person is shown where it should be even when it could not be written.
    (void)platform::Files::writeAtomically(file, MeetingNotes::previewText(draft));
    (void)platform::Files::setMode(file, platform::Files::privateFileMode);
    reveal(file, folder);
    if (MarletDialog::runModal(previewDialog()) == "notes") {
        start(folder, std::move(completion));
    } else {
        completion();
    }
}

// Both ways to a yes end here, so the cloud permission is checked in this one place before
// anything is sent. When it is refused, the status indicators are not touched.
void start(const MeetingStore::Folder& folder, Completion completion) {
    if (!MeetingNotes::cloudAllowed()) {
        const TableText title{"meeting.notes.blocked.title", "Облако выключено"};
        // Two different settings can block sending; the notice has to name the one the person must
        // change.
        if (CloudConsent::isEverythingLocal()) {
            Log::write("Meeting notes: not sent - everything-local is on");
            runNotice(title, TableText{"meeting.notes.blocked.local",
                                       "Включено «Отключить облачную обработку» в Настройках."});
        } else {
            runNotice(title, TableText{"meeting.notes.blocked.body",
                                       "Включите «Заметки после встречи» в Настройках → Встречи."});
        }
        completion();
        return;
    }
    call(statusIndicators().recognizing);
    // The folder and the completion are captured by value, because this function returns before
    // the work runs and the caller's references may be gone by then.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([folder, completion] {
        auto written = MeetingNotes::send(folder, MeetingNotes::Kind::notes);
        if (!written) {
            // The exact reason goes to the log alone; the person gets a general notice below.
            Log::write("⚠ meeting/notes: " + MeetingNotes::logText(written.error()));
        }
        // Back to the main queue for the indicators, the notice and the completion. The result is
        // moved along, since this block outlives the outer one.
        platform::DispatchQueue::main().async([folder, completion, written = std::move(written)] {
            if (!written) {
                // The indicator is reset before the notice, which is modal and would otherwise
                // keep the busy state showing until it is closed.
                call(statusIndicators().idle);
                runNotice(failedTitle(),
                          TableText{"meeting.notes.failed.body", "Расшифровка на месте, попробуйте позже."});
            } else {
                call(statusIndicators().succeeded);
                reveal(*written, folder);
            }
            completion();
        });
    });
}

} // namespace marlet::MeetingNotesOffer
