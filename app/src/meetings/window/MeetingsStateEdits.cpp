// The model's changes to stored meetings: the title, the speakers' names and the move to the Trash.

#include "common/HorizontalSpace.hpp"
#include "common/Localization.hpp"
#include "design/MarletDialog.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

namespace {

// The draft's lines joined by single spaces, empty lines dropped.
std::string oneLineTitle(std::string_view draft) {
    // A draft "Weekly", an empty line, "sync" gives the pieces "Weekly" and "sync", and so "Weekly
    // sync". Going by graphemes keeps a line break made of two code points in one step.
    std::vector<std::string> pieces;
    std::string piece;
    auto characters = platform::Text::graphemes(draft);
    for (const std::string& character : characters) {
        if (platform::Text::isLineBreak(character)) {
            if (!piece.empty()) {
                pieces.push_back(std::exchange(piece, {}));
            }
        } else {
            piece += character;
        }
    }
    // The last line has no break after it, so it is added here.
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return std::string(trimmedHorizontalSpace(platform::Text::joined(pieces, " ")));
}

// Decides which of two stores the names live in: with two or more voices the `voiceNames` map,
// with fewer, or with no meta, the single `otherName`.
bool hasVoices(const MeetingsState::Row& row) {
    return row.meta && row.meta->voices.size() >= 2;
}

} // namespace

// Pins the draft to this row by id, so a later commit writes to it even when the selection has
// moved. The switch is set last, when the draft and the row are already in place for whoever
// watches it.
void MeetingsState::beginRename(const Row& row) {
    titleDraft.set(row.displayTitle());
    titleRow = row.id;
    editingTitle.set(true);
}

// Only turns the editor off: the draft and `titleRow` stay as they were, and nothing is written.
// The next beginRename replaces both.
void MeetingsState::cancelRename() {
    editingTitle.set(false);
}

// Ends the edit before anything else, so a commit after Escape, or a second one for the same edit,
// returns at the first check and stores nothing.
void MeetingsState::commitTitle() {
    if (!editingTitle.get()) {
        return;
    }
    editingTitle.set(false);
    const Row* row = findRow(titleRow);
    if (!row) {
        return;
    }
    std::string title = oneLineTitle(titleDraft.get());
    // Compared with the title on show: opening the field and leaving it untouched does not turn a
    // shown title into the owner's own.
    if (title == row->displayTitle()) {
        return;
    }
    // An emptied field removes the owner's title instead of storing an empty one.
    MeetingStore::updateMeta(row->folder, [&](MeetingStore::Meta& meta) {
        meta.ownerTitle = title.empty() ? std::nullopt : std::optional(title);
    });
    reload();
}

// Voices whose name is blank after trimming are left out: {"voice 1": " Анна ", "voice 2": " "}
// becomes {"voice 1": "Анна"}.
std::map<std::string, std::string>
MeetingsState::cleanNames(const std::map<std::string, std::string>& names) {
    std::map<std::string, std::string> cleaned;
    for (const auto& [voice, name] : names) {
        std::string_view trimmed = platform::Text::trimmed(name);
        if (!trimmed.empty()) {
            cleaned.emplace(voice, trimmed);
        }
    }
    return cleaned;
}

// Both branches compare the cleaned input with what is stored and return false when they agree, so
// an unchanged panel costs no write and, in commitNames, no reload.
bool MeetingsState::writeNames(const Row& row) {
    if (hasVoices(row)) {
        auto cleaned = cleanNames(voiceNames.get());
        if (cleaned == row.meta->voiceNames) {
            return false;
        }
        MeetingStore::updateMeta(row.folder, [&](MeetingStore::Meta& meta) { meta.voiceNames = cleaned; });
        return true;
    }
    std::string name(platform::Text::trimmed(otherName.get()));
    // A missing name and an empty one count as equal here, so a blank field over no stored name
    // writes nothing.
    std::string stored = row.meta ? row.meta->otherName.value_or("") : "";
    if (name == stored) {
        return false;
    }
    MeetingStore::updateMeta(row.folder, [&](MeetingStore::Meta& meta) {
        meta.otherName = name.empty() ? std::nullopt : std::optional(name);
    });
    return true;
}

void MeetingsState::commitNames() {
    const Row* row = findRow(namesRow);
    if (!row || !writeNames(*row)) {
        return;
    }
    // The published name fields belong to the meeting on show, so they are touched only while that
    // is still the row just written. The rerun flag follows the transcript: with none there is
    // nothing to run again.
    if (selected.get() == namesRow) {
        if (hasVoices(*row)) {
            voiceNames.set(cleanNames(voiceNames.get()));
        }
        nameNeedsRerun.set(row->hasTranscript);
    }
    reload();
}

// Unlike commitNames this rereads the meta of one row in place, without a reload and without
// touching the rerun flag or the name fields.
void MeetingsState::saveNames() {
    const Row* row = findRow(namesRow);
    if (!row) {
        return;
    }
    writeNames(*row);
    rows.modify([&](std::vector<Row>& all) {
        auto found = std::ranges::find(all, *namesRow, &Row::id);
        found->meta = MeetingStore::readMeta(found->folder);
    });
}

// Writes nothing. The owner of the name fields is cleared first, so the sync runs with no row
// holding them.
void MeetingsState::forgetNames() {
    namesRow.reset();
    syncSelection();
}

// `force` overrides only an existing transcript, never a recording or pending work: with a
// transcript, force alone gives true, while force during a recording gives false.
bool MeetingsState::canTranscribe(bool hasTranscript, bool force, bool recording, bool pending) {
    if (recording || pending) {
        return false;
    }
    return force || !hasTranscript;
}

// The last part of the folder's path, the same form as Row::id, so deleteSelected can compare the
// two directly.
std::optional<std::string> MeetingsState::recordingFolderName() {
    auto session = MeetingCapture::shared().session();
    return session ? std::optional(session->folder().filename().string()) : std::nullopt;
}

// The button names are part of the contract: deleteSelected goes on only for the answer "delete".
MarletDialogSpecification MeetingsState::deleteQuestion(const std::string& title) {
    return MarletDialogSpecification::fromButtons(
        InterfaceText(TableText{"meetings.delete.ask", "Удалить «%1$@»?"}, {title}), "trash",
        {TableText{"meetings.delete.ask.body", "Встреча уйдёт в Корзину."}},
        {{"delete", TableText{"meetings.delete", "Удалить"}, MarletDialogRole::destructive},
         {"cancel", TableText{"result.cancel", "Отмена"}, MarletDialogRole::cancel}});
}

std::string MeetingsState::askInDialog(const MarletDialogSpecification& question) {
    return MarletDialog::run(question, platform::Desktop::current().windows().keyWindow()).action;
}

void MeetingsState::deleteSelected(const std::optional<std::string>& recording, const Ask& ask) {
    // A copy, not a pointer into the rows: it is still needed after the reload below.
    std::optional<Row> row = selectedRow();
    if (!row || recording == row->id) {
        return;
    }
    if (ask(deleteQuestion(row->displayTitle())) != "delete") {
        return;
    }
    // The place is taken in the searched list, the one the person sees, and before the folder
    // goes. It stays empty when the query hides the selected row, and then no neighbour is chosen.
    auto before = searchedRows();
    auto place = std::ranges::find(before, row->id, &Row::id);
    std::optional<std::size_t> position;
    if (place != before.end()) {
        position = static_cast<std::size_t>(place - before.begin());
    }
    deleteFailed.set(std::nullopt);
    // A failed move leaves the rows and the selection alone and publishes the row's id as the one
    // that failed.
    if (MeetingStore::trash(row->folder).kind == MeetingStore::DeleteResult::Kind::failed) {
        deleteFailed.set(row->id);
        return;
    }
    forgetSearchText(row->id);
    reload();
    auto after = searchedRows();
    if (position && !after.empty()) {
        // Selects whatever moved into the freed place, or the new last row: deleting index 0 of 3
        // selects index 0, deleting index 2 of 3 gives min(2, 1) = 1.
        selected.set(after[std::min(*position, after.size() - 1)].id);
        syncSelection();
    }
}

} // namespace marlet
