/*
 * Checks how the state turns folders on disk into rows, a selection, a shown document and search
 * results, and how it follows a recording. The list tests store folders, reload and read the
 * result. The live tests send events through the shared feed and then run the clock until idle,
 * because the state reacts only after that. The last test compares the files under the root before
 * and after a reload to show that opening writes nothing.
 */
#include "meetings/window/tests/MeetingsStateFixture.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Kind = MeetingNotes::Kind;

class MeetingsListTest : public testing::MeetingsStateTest {};

// The rows hold all four meetings, newest first, and listedRows leaves out the short one. Two
// others are just as short but stay listed, one for being revealed and one for being recorded.
TEST_F(MeetingsListTest, ShortMeetingsAreHiddenButTheRevealedOneAndTheRecordingOne) {
    meeting("2026-03-05 14-07 long");
    meeting("2026-03-05 15-00 short", {.seconds = 3});
    meeting("2026-03-05 16-00 revealed", {.seconds = 3});
    meeting("2026-03-05 17-00 live", {.seconds = 3});
    // A folder whose name starts with a dot gives no row at all.
    std::filesystem::create_directories(root() / ".hidden");
    // The session has to be known before the reload, and the deliveries themselves do not matter
    // here.
    MeetingLiveFeed::shared().begin([](MeetingLiveFeed::Delivery) {}, root() / "2026-03-05 17-00 live",
                                    at(march5At1407));
    state().revealed = "2026-03-05 16-00 revealed";
    state().reload();

    EXPECT_THAT(ids(state().rows.get()), ElementsAre("2026-03-05 17-00 live", "2026-03-05 16-00 revealed",
                                                     "2026-03-05 15-00 short", "2026-03-05 14-07 long"));
    EXPECT_THAT(ids(state().listedRows()),
                ElementsAre("2026-03-05 17-00 live", "2026-03-05 16-00 revealed", "2026-03-05 14-07 long"));
}

// The repair takes the first meeting the search finds, then the first one listed, and leaves
// nothing selected when there are no rows.
TEST_F(MeetingsListTest, TheSelectionIsRepairedFromTheSearchThenTheListThenNothing) {
    state().reload();
    EXPECT_THAT(state().rows.get(), IsEmpty());
    EXPECT_EQ(state().selected.get(), std::nullopt);

    auto gone = meeting("2026-03-05 16-00", {.title = "Gone"});
    meeting("2026-03-05 15-00", {.title = "Budget"});
    meeting("2026-03-05 14-00", {.title = "Roadmap"});
    state().query.set("roadmap");
    state().reload();
    EXPECT_EQ(state().selected.get(), "2026-03-05 14-00");

    // A selection hidden only by the search stays.
    select("2026-03-05 16-00");
    state().reload();
    EXPECT_EQ(state().selected.get(), "2026-03-05 16-00");

    // The selected folder is gone and the search finds nothing, so the first listed meeting,
    // 15-00, is taken.
    std::filesystem::remove_all(gone.url);
    state().query.set("nothing matches this");
    state().reload();
    EXPECT_EQ(state().selected.get(), "2026-03-05 15-00");
}

// No kind means the transcript. The kind chosen for one meeting is kept for the next if that one
// has such a document, and is replaced otherwise.
TEST_F(MeetingsListTest, TheDocumentShownFollowsWhatTheSelectedMeetingHas) {
    auto both = meeting("2026-03-05 17-00");
    document(both, MeetingStore::transcriptFileName, "t");
    document(both, MeetingStore::summaryFileName, "s");
    document(meeting("2026-03-05 16-00"), MeetingStore::notesFileName, "notes text");
    document(meeting("2026-03-05 15-00"), MeetingStore::summaryFileName, "s");
    auto plain = meeting("2026-03-05 14-00");
    document(plain, MeetingStore::transcriptFileName, "transcript text");
    state().reload();

    select("2026-03-05 16-00");
    EXPECT_EQ(state().kind.get(), Kind::notes);
    EXPECT_EQ(state().currentText(), "notes text");
    select("2026-03-05 15-00");
    EXPECT_EQ(state().kind.get(), Kind::summary);
    // Has a transcript and a summary. The summary is already shown from the meeting before, so it
    // stays.
    select("2026-03-05 17-00");
    EXPECT_EQ(state().kind.get(), Kind::summary);
    select("2026-03-05 14-00");
    EXPECT_EQ(state().kind.get(), std::nullopt);
    EXPECT_EQ(state().currentText(), "transcript text");
    // A summary asked for where there is none falls back, then to the notes when there is no
    // transcript.
    state().kind.set(Kind::summary);
    select("2026-03-05 16-00");
    EXPECT_EQ(state().kind.get(), Kind::notes);

    // No document is left in this folder, so there is no file to point to and the text is empty.
    std::filesystem::remove(plain.transcriptURL());
    select("2026-03-05 14-00");
    EXPECT_EQ(state().currentFileURL(), std::nullopt);
    EXPECT_EQ(state().currentText(), "");
}

TEST_F(MeetingsListTest, ASearchMatchesTitleDateFolderOrTextAndMarksTextOnlyMatches) {
    auto byTitle = meeting("2026-03-05 17-00", {.title = "Планёрка по бюджету"});
    // The word is in the title as well, so this match is not marked as one in the text.
    document(byTitle, MeetingStore::transcriptFileName, "бюджет тоже в тексте");
    auto byText = meeting("2026-03-05 16-00", {.app = "zoom.us"});
    // The word is cut in two between the notes and the summary, so neither file contains it alone.
    document(byText, MeetingStore::notesFileName, "обсудили бюд");
    document(byText, MeetingStore::summaryFileName, "жет и сроки");
    auto noMeta = root() / "2026-03-05 15-00 без записи";
    std::filesystem::create_directories(noMeta);
    // Its title matches, yet a short meeting is not listed and so cannot be found either.
    meeting("2026-03-05 14-00 short", {.seconds = 3, .title = "бюджет"});
    state().reload();

    struct Case {
        std::string query;
        std::vector<std::string> found;
        std::set<std::string> inText;
    };
    // Each case gives the query, the ids found in order and the ids matched in the text alone. A
    // query of blanks finds all listed meetings.
    const std::vector<Case> cases{
        {" \n\t ", {"2026-03-05 17-00", "2026-03-05 16-00", "2026-03-05 15-00 без записи"}, {}},
        // Both sides lowercased; the word spans the end of the notes and the start of the summary.
        {"БЮДЖЕТ", {"2026-03-05 17-00", "2026-03-05 16-00"}, {"2026-03-05 16-00"}},
        {"без записи", {"2026-03-05 15-00 без записи"}, {}},
        {"zoom", {"2026-03-05 16-00"}, {}},
        {"2026-03-05 16", {"2026-03-05 16-00"}, {}},
    };
    for (const Case& c : cases) {
        state().query.set(c.query);
        EXPECT_EQ(ids(state().searchedRows()), c.found) << c.query;
        EXPECT_EQ(state().matchedInText(), c.inText) << c.query;
    }
}

// The first search reads the documents and keeps their text. A reload does not drop it, so whoever
// changes a document has to call forgetSearchText for that folder, or the search goes on with the
// old text.
TEST_F(MeetingsListTest, DocumentsAreReadForTheSearchOnceUntilTheirEntryIsForgotten) {
    auto folder = meeting("2026-03-05 16-00");
    document(folder, MeetingStore::notesFileName, "first");
    state().reload();
    state().query.set("second");
    EXPECT_THAT(state().searchedRows(), IsEmpty());
    document(folder, MeetingStore::notesFileName, "second");
    state().reload();
    EXPECT_THAT(state().searchedRows(), IsEmpty());
    state().forgetSearchText("2026-03-05 16-00");
    EXPECT_THAT(ids(state().searchedRows()), ElementsAre("2026-03-05 16-00"));
}

// The title comes from the owner's title, then the record's title, then the app, then the folder
// name. Without a record the long date is the folder name too, and the length is 0.
TEST_F(MeetingsListTest, ARowWithoutRecordFallsBackToItsFolderName) {
    std::filesystem::create_directories(root() / "2026-03-05 15-00");
    meeting("2026-03-05 14-00", {.app = "zoom.us"});
    auto owned = meeting("2026-03-05 13-00", {.app = "zoom.us", .title = "Стендап"});
    MeetingStore::updateMeta(owned, [](MeetingStore::Meta& meta) { meta.ownerTitle = "Мой стендап"; });
    state().reload();
    const auto& rows = state().rows.get();
    // Fatal on a mismatch, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].displayTitle(), "2026-03-05 15-00");
    EXPECT_EQ(rows[0].longDate(), "2026-03-05 15-00");
    EXPECT_EQ(rows[0].seconds(), 0);
    EXPECT_EQ(rows[1].displayTitle(), "zoom.us");
    EXPECT_EQ(rows[2].displayTitle(), "Мой стендап");
    EXPECT_EQ(rows[2].seconds(), 60);
}

TEST_F(MeetingsListTest, TheViewSwitchesReadTheirDefaultsAndAreWrittenOnEverySet) {
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(MeetingsState::foldChatterKey, "no");
    // Builds the state only now, after the default has been stored. The text "no" is not taken for
    // false, so folding stays on.
    state();
    EXPECT_FALSE(state().speakersOpen().get());
    EXPECT_FALSE(state().listCollapsed().get());
    EXPECT_TRUE(state().foldChatter().get());
    state().setFoldChatter(false);
    state().setListCollapsed(true);
    EXPECT_EQ(defaults.boolValue(MeetingsState::foldChatterKey), false);
    EXPECT_EQ(defaults.boolValue(MeetingsState::listCollapsedKey), true);
    // A second state over the same root shows that the switches come from the stored defaults and
    // not from memory.
    MeetingsState again(root());
    EXPECT_FALSE(again.foldChatter().get());
    EXPECT_TRUE(again.listCollapsed().get());
}

TEST_F(MeetingsListTest, ClosingTheSpeakersPanelStoresTheNamesAndOpeningItDoesNot) {
    auto folder = meeting("2026-03-05 16-00");
    state().reload();
    state().otherName.set("Анна");
    // Opening leaves the typed name in its field, and the record stays without one until the panel
    // closes.
    state().setSpeakersOpen(true);
    EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, std::nullopt);
    state().setSpeakersOpen(false);
    EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, "Анна");
    EXPECT_EQ(platform::Defaults::standard().boolValue(MeetingsState::speakersOpenKey), false);
}

class MeetingsLiveTest : public testing::MeetingsStateTest {
protected:
    // One feed shared with the state, so what is sent here reaches it without further wiring.
    MeetingLiveFeed& feed = MeetingLiveFeed::shared();
    void begin(const std::string& folder) {
        feed.begin([](MeetingLiveFeed::Delivery) {}, root() / folder, at(march5At1407));
        // The state hears of the session only when the clock has run the pending work.
        clock.runUntilIdle();
    }
};

TEST_F(MeetingsLiveTest, ASessionStartingWithNothingSelectedIsSelectedAndOtherwiseTheSelectionStays) {
    // Creates the state before the session starts, with no row to select.
    state().reload();
    // Stored after the reload, so the start of the session has to bring the row into the list as
    // well.
    meeting("2026-03-05 16-00");
    begin("2026-03-05 16-00");
    EXPECT_EQ(state().selected.get(), "2026-03-05 16-00");
    EXPECT_EQ(state().liveSession()->folder, "2026-03-05 16-00");
    feed.end("2026-03-05 16-00");
    clock.runUntilIdle();

    meeting("2026-03-05 17-00");
    begin("2026-03-05 17-00");
    // A selection existed when the second session began, so it stays on the first meeting.
    EXPECT_EQ(state().selected.get(), "2026-03-05 16-00");
}

TEST_F(MeetingsLiveTest, TheSelectionFollowsTheFolderRenamedAtTheStop) {
    meeting("2026-03-05 16-00");
    state().reload();
    begin("2026-03-05 16-00");
    ASSERT_EQ(state().selected.get(), "2026-03-05 16-00");
    // The folder is renamed on disk before the feed reports the stop with the new path. A row's id
    // is its folder name, so the old id would no longer find a row.
    std::filesystem::rename(root() / "2026-03-05 16-00", root() / "2026-03-05 16-00 zoom.us");
    feed.stopped(root() / "2026-03-05 16-00 zoom.us");
    clock.runUntilIdle();
    EXPECT_EQ(state().selected.get(), "2026-03-05 16-00 zoom.us");
    EXPECT_THAT(ids(state().rows.get()), ElementsAre("2026-03-05 16-00 zoom.us"));
}

TEST_F(MeetingsLiveTest, ATranscriptBeingMadeReloadsTheList) {
    state().reload();
    meeting("2026-03-05 16-00");
    // The new folder stays unseen until something causes a reload.
    EXPECT_THAT(state().rows.get(), IsEmpty());
    feed.setMakingTranscript("2026-03-05 16-00", true);
    clock.runUntilIdle();
    EXPECT_THAT(ids(state().rows.get()), UnorderedElementsAre("2026-03-05 16-00"));
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// Every file below the store's root by name, with its identity.
std::map<std::string, platform::FileIdentity> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, platform::FileIdentity> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        found.emplace(entry.path().string(), platform::FileIdentity::of(entry.path()));
    }
    return found;
}

// Opening the window reads each record and writes nothing beside it: no file made, moved or changed,
// with the records read ahead at the launch or read by the opening itself. A record changed after it
// was read ahead is read again, not taken as it was.
TEST_F(MeetingsListTest, TheWindowsOpeningReadsTheRecordsAndWritesNothing) {
    for (int i = 0; i < 12; ++i) {
        meeting("2026-03-" + std::to_string(10 + i) + " 10-00", Stored{.title = "call " + std::to_string(i)});
    }
    // Taken before the first use of the state, so building it is covered too.
    const auto before = filesBelow(root());
    state().reload();
    EXPECT_EQ(state().rows.get().size(), 12u);
    EXPECT_EQ(filesBelow(root()), before) << "opened without reading ahead";

    MeetingStore::readRecordsAhead(root());
    const MeetingStore::Folder changed{root() / "2026-03-10 10-00"};
    // Changes the record after it was read ahead, so the copy in memory is out of date when the
    // window opens.
    auto meta = MeetingStore::readStoredMeta(changed).value();
    meta.title = "renamed";
    MeetingStore::writeMeta(meta, changed);
    // Taken after the test's own write, so that a difference can come only from the reload.
    const auto written = filesBelow(root());
    state().reload();
    EXPECT_EQ(filesBelow(root()), written) << "opened over records read ahead";
    const auto& rows = state().rows.get();
    auto row = std::ranges::find(rows, changed.name(), &MeetingsState::Row::id);
    // Fatal when the row is missing, because the iterator is dereferenced next.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->meta->title, "renamed");
}

} // namespace
} // namespace marlet
