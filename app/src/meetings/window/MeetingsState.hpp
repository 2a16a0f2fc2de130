#pragma once

#include "design/MarletDialogSpecification.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The meetings window's model: the stored meetings, the selection, the search, the document shown,
// the pending title and speaker-name edits and three remembered view switches, kept in step with
// the recording and the live feed. Main thread; made once and kept for the life of the process.
class MeetingsState {
public:
    static constexpr std::string_view speakersOpenKey = "meetingsSpeakersOpen";
    static constexpr std::string_view listCollapsedKey = "meetingsListCollapsed";
    static constexpr std::string_view foldChatterKey = "meetingsFoldChatter";

    // One stored meeting as the list shows it.
    struct Row {
        std::string id; // the folder's name
        MeetingStore::Folder folder;
        std::optional<MeetingStore::Meta> meta;
        bool hasTranscript = false;
        bool hasNotes = false;
        bool hasSummary = false;
        bool hasAudio = false;
        std::int64_t audioBytes = 0;
        bool isShort = false;

        std::string displayTitle() const;
        std::string shortDate() const;
        std::string longDate() const;
        double seconds() const { return meta ? meta->seconds : 0; }
        bool hasResult(MeetingNotes::Kind kind) const;
    };

    // The answer the person chose to a dialog.
    using Ask = std::function<std::string(const MarletDialogSpecification&)>;

    explicit MeetingsState(std::filesystem::path root = MeetingStore::rootPath());
    MeetingsState(const MeetingsState&) = delete;
    MeetingsState& operator=(const MeetingsState&) = delete;

    platform::ui::Published<std::vector<Row>> rows;
    platform::ui::Published<std::optional<std::string>> selected;
    platform::ui::Published<std::string> query;
    platform::ui::Published<std::optional<MeetingNotes::Kind>> kind; // none: the transcript
    platform::ui::Published<std::optional<InterfaceText>> busy;
    platform::ui::Published<std::string> otherName;
    platform::ui::Published<std::map<std::string, std::string>> voiceNames;
    platform::ui::Published<bool> nameNeedsRerun;
    platform::ui::Published<bool> editingTitle;
    platform::ui::Published<std::string> titleDraft;
    platform::ui::Published<std::optional<std::string>> deleteFailed;
    std::optional<std::string> titleRow;
    std::optional<std::string> revealed; // listed even when short
    std::optional<std::string> namesRow; // the row `otherName` and `voiceNames` belong to

    // The remembered switches: each set is written to the defaults.
    const platform::ui::Published<bool>& speakersOpen() const { return speakersOpen_; }
    const platform::ui::Published<bool>& listCollapsed() const { return listCollapsed_; }
    const platform::ui::Published<bool>& foldChatter() const { return foldChatter_; }
    // Closing the panel stores the names typed in it.
    void setSpeakersOpen(bool open);
    void setListCollapsed(bool collapsed);
    void setFoldChatter(bool fold);

    const std::filesystem::path& root() const { return root_; }
    const std::optional<MeetingLiveFeed::Session>& liveSession() const { return liveSession_; }
    const std::set<std::string>& matchedInText() const { return matchedInText_; }
    // Expires with the state: work finishing later on the main queue checks it first.
    std::weak_ptr<bool> lifetime() const { return alive_; }

    void reload();
    void syncSelection();
    std::optional<Row> selectedRow() const;
    std::optional<std::filesystem::path> currentFileURL() const;
    std::string currentText() const;

    // The rows the list may show: not short, or the revealed one.
    std::vector<Row> listedRows() const;
    // The listed rows matching the query; notes which matched only in their documents.
    std::vector<Row> searchedRows();
    // The row's transcript, notes and summary joined, lowercased; read once until forgotten.
    const std::string& searchText(const Row& row);
    void forgetSearchText(const std::string& id);

    // Renaming, speaker names and deleting.
    void beginRename(const Row& row);
    void cancelRename();
    void commitTitle();
    void commitNames();
    void saveNames();
    void forgetNames();
    static std::map<std::string, std::string> cleanNames(const std::map<std::string, std::string>& names);
    static bool canTranscribe(bool hasTranscript, bool force, bool recording, bool pending);
    static std::optional<std::string> recordingFolderName();
    static MarletDialogSpecification deleteQuestion(const std::string& title);
    // Runs the question over the application's key window.
    static std::string askInDialog(const MarletDialogSpecification& question);
    void deleteSelected(const std::optional<std::string>& recording, const Ask& ask = askInDialog);

private:
    const Row* findRow(const std::optional<std::string>& id) const;
    // Writes the pending names of `row`; whether anything was written.
    bool writeNames(const Row& row);
    void liveSessionChanged(const std::optional<MeetingLiveFeed::Session>& next);

    platform::ui::Published<bool> speakersOpen_;
    platform::ui::Published<bool> listCollapsed_;
    platform::ui::Published<bool> foldChatter_;
    std::filesystem::path root_;
    std::optional<MeetingLiveFeed::Session> liveSession_;
    std::set<std::string> matchedInText_;
    std::map<std::string, std::string> textCache_;
    // The watches' closures run later on the main queue and hold this only as long as it lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::ui::Subscription liveWatch_;
    platform::ui::Subscription makingWatch_;
};

} // namespace marlet
