/*
 * Holds what the meetings window shows: the rows read from the store, the selection, the search
 * and the names being typed. reload() reads the folders into rows, settles the selection and ends
 * in syncSelection(), which brings the name fields, the title edit and the document kind in line
 * with the selected row. Changes in the live feed come through the main queue and lead to a
 * reload. Searching goes through searchedRows(), which reads documents by way of a text cache that
 * must be told when a folder's documents change.
 */
#include "meetings/window/MeetingsState.hpp"

#include "common/TimeOfDay.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <utility>

namespace marlet {

namespace {

// A missing value and one of another type both give the fallback, so a stray entry under the key
// does not flip the switch.
bool storedSwitch(std::string_view key, bool fallback) {
    auto value = platform::Defaults::standard().object(key);
    if (!value || value->type() != platform::Defaults::Value::Type::boolean) {
        return fallback;
    }
    return value->asBool().value_or(fallback);
}

void storeSwitch(std::string_view key, bool on) { (void)platform::Defaults::standard().set(key, on); }

// A meeting's document as UTF-8; anything that cannot be read so reads as empty.
constexpr std::size_t documentReadLimit = 64 * 1024 * 1024;

std::string readText(const std::filesystem::path& file) {
    auto text = platform::Files::read(file, documentReadLimit);
    if (!text || !platform::Text::isValidUtf8(*text)) {
        return {};
    }
    return std::move(*text);
}

// The needle must be lowercase already; only the text is lowercased here.
bool containsLowercased(std::string_view text, const std::string& needle) {
    return platform::Text::lowercased(text).find(needle) != std::string::npos;
}

} // namespace

// The title falls back step by step: the shown title, the application, the date, and the folder's
// id when there is no metadata. MeetingsListPane::rowDetail follows the same order, so the two
// must change together.
std::string MeetingsState::Row::displayTitle() const {
    if (meta) {
        if (const auto& shown = meta->shownTitle()) {
            return *shown;
        }
        if (meta->app) {
            return *meta->app;
        }
    }
    return shortDate();
}

std::string MeetingsState::Row::shortDate() const {
    if (!meta) {
        return id;
    }
    return TimeOfDay::text(meta->started, TimeOfDay::Day::shortDate);
}

std::string MeetingsState::Row::longDate() const {
    return meta ? MeetingTranscriber::dateText(meta->started) : id;
}

// Any kind other than notes is answered as the summary.
bool MeetingsState::Row::hasResult(MeetingNotes::Kind which) const {
    return which == MeetingNotes::Kind::notes ? hasNotes : hasSummary;
}

MeetingsState::MeetingsState(std::filesystem::path root)
    : speakersOpen_(storedSwitch(speakersOpenKey, false)),
      listCollapsed_(storedSwitch(listCollapsedKey, false)),
      foldChatter_(storedSwitch(foldChatterKey, true)),
      root_(std::move(root)) {
    MeetingLiveFeed& feed = MeetingLiveFeed::shared();
    // Observers hold only a weak pointer to the token. A block already queued when the state goes
    // away finds the token gone and does not touch this; that needs the state to be destroyed on
    // the main queue, where the check runs.
    std::weak_ptr<bool> alive = alive_;
    liveWatch_ = feed.session().observe([this, alive](const std::optional<MeetingLiveFeed::Session>& next) {
        platform::DispatchQueue::main().async([this, alive, next] {
            if (alive.lock()) {
                liveSessionChanged(next);
            }
        });
    });
    makingWatch_ = feed.makingTranscript().observe([this, alive](const std::set<std::string>&) {
        platform::DispatchQueue::main().async([this, alive] {
            if (alive.lock()) {
                reload();
            }
        });
    });
}

// Names are committed only on the step from open to closed, so the old value is read before the
// new one is set. Closing a closed panel commits nothing.
void MeetingsState::setSpeakersOpen(bool open) {
    bool wasOpen = speakersOpen_.get();
    speakersOpen_.set(open);
    storeSwitch(speakersOpenKey, open);
    if (wasOpen && !open) {
        commitNames();
    }
}

void MeetingsState::setListCollapsed(bool collapsed) {
    listCollapsed_.set(collapsed);
    storeSwitch(listCollapsedKey, collapsed);
}

void MeetingsState::setFoldChatter(bool fold) {
    foldChatter_.set(fold);
    storeSwitch(foldChatterKey, fold);
}

// The selection follows the session against the rows of the last reload, and the reload comes
// last: it then counts the new session as active and replaces a selection that is not listed.
void MeetingsState::liveSessionChanged(const std::optional<MeetingLiveFeed::Session>& next) {
    std::optional<MeetingLiveFeed::Session> previous = std::exchange(liveSession_, next);
    std::vector<std::string> ids;
    for (const Row& row : rows.get()) {
        ids.push_back(row.id);
    }
    selected.set(MeetingLiveFeed::followSelection(selected.get(), ids, previous, next));
    // Both the session that begins and the one that ends lose their cached search text, since
    // their documents may have changed since they were read.
    for (const auto& session : {next, previous}) {
        if (session) {
            forgetSearchText(session->folder);
        }
    }
    reload();
}

// A folder is active if the capture, the feed or the last session delivered here names it. The
// last two can differ for a moment, because a change in the feed arrives through the main queue.
// The set is handed to isShort for each row.
void MeetingsState::reload() {
    std::set<std::string> active;
    if (auto session = MeetingCapture::shared().session()) {
        active.insert(session->folder().filename().string());
    }
    if (const auto& session = MeetingLiveFeed::shared().session().get()) {
        active.insert(session->folder);
    }
    if (liveSession_) {
        active.insert(liveSession_->folder);
    }
    std::vector<Row> built;
    for (const MeetingStore::Folder& folder : MeetingStore::folders(root_)) {
        Row row;
        row.id = folder.name();
        row.folder = folder;
        row.meta = MeetingStore::readMeta(folder);
        row.hasTranscript = folder.hasTranscript();
        row.hasNotes = folder.hasNotes();
        row.hasSummary = folder.hasSummary();
        row.hasAudio = folder.hasAudio();
        row.audioBytes = folder.audioBytes();
        row.isShort = MeetingStore::isShort(folder, row.meta ? &*row.meta : nullptr, active.contains(row.id));
        built.push_back(std::move(row));
    }
    rows.set(std::move(built));

    // A selection hidden only by the search stays.
    if (const auto& id = selected.get()) {
        auto listed = listedRows();
        if (std::ranges::any_of(listed, [&](const Row& row) { return row.id == *id; })) {
            syncSelection();
            return;
        }
    }
    // When the selected row is gone or was never set, the first search match is taken, then the
    // first listed row, then nothing.
    auto searched = searchedRows();
    if (!searched.empty()) {
        selected.set(searched.front().id);
    } else if (auto listed = listedRows(); !listed.empty()) {
        selected.set(listed.front().id);
    } else {
        selected.set(std::nullopt);
    }
    syncSelection();
}

void MeetingsState::syncSelection() {
    const Row* row = findRow(selected.get());
    if (!row) {
        return;
    }
    // The id is copied because row points into rows, and the saving below may replace them; for
    // the same reason the row is looked up again after each save.
    std::string id = row->id;
    // The name fields belong to the row in namesRow. Moving to another row saves the typed names
    // before the fields are filled from the new one; the other order would lose them. While the
    // row stays the same, a reload leaves the typed names alone.
    if (namesRow != id) {
        if (namesRow) {
            saveNames();
            row = findRow(id);
        }
        otherName.set(row->meta ? row->meta->otherName.value_or("") : "");
        voiceNames.set(row->meta ? row->meta->voiceNames : std::map<std::string, std::string>{});
        nameNeedsRerun.set(false);
        namesRow = id;
    }
    // A title still being edited in another row is committed before the selection moves on.
    if (editingTitle.get() && titleRow != id) {
        commitTitle();
        row = findRow(id);
        if (!row) {
            return;
        }
    }
    // No kind means the transcript. A kind the row lacks is dropped first, then a row without a
    // transcript gets its notes, or else its summary. With summary chosen and a row that has only
    // notes, the kind is cleared and then becomes notes.
    if (kind.get() && !row->hasResult(*kind.get())) {
        kind.set(std::nullopt);
    }
    if (!kind.get() && !row->hasTranscript) {
        if (row->hasNotes) {
            kind.set(MeetingNotes::Kind::notes);
        } else if (row->hasSummary) {
            kind.set(MeetingNotes::Kind::summary);
        }
    }
}

// The pointer leads into the current rows and is good only until they are set again; selectedRow()
// gives a copy for longer use.
const MeetingsState::Row* MeetingsState::findRow(const std::optional<std::string>& id) const {
    if (!id) {
        return nullptr;
    }
    const auto& all = rows.get();
    auto found = std::ranges::find(all, *id, &Row::id);
    return found == all.end() ? nullptr : &*found;
}

std::optional<MeetingsState::Row> MeetingsState::selectedRow() const {
    const Row* row = findRow(selected.get());
    return row ? std::optional(*row) : std::nullopt;
}

// The disk is asked and not the row's flags, so a document deleted since the last reload gives no
// path.
std::optional<std::filesystem::path> MeetingsState::currentFileURL() const {
    const Row* row = findRow(selected.get());
    if (!row) {
        return std::nullopt;
    }
    std::filesystem::path file =
        kind.get() ? row->folder.url / MeetingNotes::fileName(*kind.get()) : row->folder.transcriptURL();
    return platform::Files::exists(file) ? std::optional(file) : std::nullopt;
}

std::string MeetingsState::currentText() const {
    auto file = currentFileURL();
    return file ? readText(*file) : std::string();
}

// Short rows are left out, except the one named in revealed.
std::vector<MeetingsState::Row> MeetingsState::listedRows() const {
    std::vector<Row> listed;
    for (const Row& row : rows.get()) {
        if (!row.isShort || revealed == row.id) {
            listed.push_back(row);
        }
    }
    return listed;
}

// The query is trimmed and lowercased, so one of spaces alone keeps all listed rows. The set of
// text matches is cleared before that early return, or old marks would stay after the search is
// emptied.
std::vector<MeetingsState::Row> MeetingsState::searchedRows() {
    std::vector<Row> listed = listedRows();
    std::string needle = platform::Text::lowercased(platform::Text::trimmed(query.get()));
    matchedInText_.clear();
    if (needle.empty()) {
        return listed;
    }
    std::vector<Row> kept;
    for (Row& row : listed) {
        // The documents are read last, and only for rows the cheap tests miss.
        bool cheap = containsLowercased(row.displayTitle(), needle) ||
                     containsLowercased(row.longDate(), needle) || containsLowercased(row.id, needle);
        if (cheap) {
            kept.push_back(std::move(row));
        } else if (searchText(row).find(needle) != std::string::npos) {
            // The id is noted before the row is moved away, as a moved row no longer has a
            // dependable id.
            matchedInText_.insert(row.id);
            kept.push_back(std::move(row));
        }
    }
    return kept;
}

// Transcript, notes and summary are read once and kept as one text, a missing one counting as
// empty. The result is kept even when empty, so documents written later are found only after
// forgetSearchText(). The reference is good until that entry is erased.
const std::string& MeetingsState::searchText(const Row& row) {
    auto found = textCache_.find(row.id);
    if (found == textCache_.end()) {
        std::string text = readText(row.folder.transcriptURL()) +
                           readText(row.folder.url / MeetingNotes::fileName(MeetingNotes::Kind::notes)) +
                           readText(row.folder.url / MeetingNotes::fileName(MeetingNotes::Kind::summary));
        // Kept lowercased, so that a repeated search does not lowercase every document again.
        found = textCache_.emplace(row.id, platform::Text::lowercased(text)).first;
    }
    return found->second;
}

// Forgetting an id that was never read does nothing; the next search that needs the text reads the
// files again.
void MeetingsState::forgetSearchText(const std::string& id) { textCache_.erase(id); }

} // namespace marlet
