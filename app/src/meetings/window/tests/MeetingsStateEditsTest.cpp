/*
 * Edits meetings through the window's state and checks what reaches the disk. A test stores
 * folders, reloads the state so that rows exist, sets a field such as the title draft or a typed
 * name, and calls the matching commit; the record is then read back from the folder. Where nothing
 * may be written, the text of meta.json is compared before and after. The deletion tests pass in a
 * callback that answers the question in place of a dialog.
 */
#include "meetings/window/tests/MeetingsStateFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Names = std::map<std::string, std::string>;

class MeetingsEditsTest : public testing::MeetingsStateTest {
protected:
    // Counts reloads by the changes of the rows.
    int rowChanges = 0;
    // Destroyed before the counter and before the base fixture's state, since members go in
    // reverse order and the derived part goes first.
    platform::ui::Subscription rowsWatch;
    // Call it after the reload and the selection, so that their own changes of the rows stay out
    // of the count.
    void watchRows() {
        rowsWatch = state().rows.observe([this](const auto&) { ++rowChanges; });
    }
    // The raw text rather than the parsed record, so a change to any field shows.
    std::string metaText(const MeetingStore::Folder& folder) { return readFile(folder.url / "meta.json"); }
};

TEST_F(MeetingsEditsTest, ATitleIsStoredOnOneLineAndNotWrittenWhenUnchanged) {
    auto folder = meeting("2026-03-05 16-00", {.app = "zoom.us", .title = "Стендап"});
    state().reload();
    // The reload selects the only row there is, so the optional holds a value here.
    auto row = *state().selectedRow();
    state().beginRename(row);
    EXPECT_EQ(state().titleDraft.get(), "Стендап");
    // The run of line breaks, U+2028 among them, becomes one space, the double space inside stays,
    // and both ends are trimmed.
    state().titleDraft.set("  План\r\n\n\u2028на  квартал\t\n");
    state().commitTitle();
    EXPECT_FALSE(state().editingTitle.get());
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "План на  квартал");
    EXPECT_EQ(state().selectedRow()->displayTitle(), "План на  квартал");

    // The title shown, even when it comes from the app, is not written again.
    auto bare = meeting("2026-03-05 15-00", {.app = "zoom.us"});
    state().reload();
    // The reload keeps 16-00 selected, so the new row has to be selected by hand.
    select("2026-03-05 15-00");
    std::string before = metaText(bare);
    watchRows();
    state().beginRename(*state().selectedRow());
    state().commitTitle();
    EXPECT_EQ(metaText(bare), before);
    EXPECT_EQ(rowChanges, 0);
    // With no edit going on, a commit does nothing.
    state().titleDraft.set("Другое");
    state().commitTitle();
    EXPECT_EQ(metaText(bare), before);

    // An empty title gives the record's own title back.
    select("2026-03-05 16-00");
    state().beginRename(*state().selectedRow());
    // Nothing is left after trimming, so the owner's title is removed instead of being stored
    // empty.
    state().titleDraft.set(" \n ");
    state().commitTitle();
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, std::nullopt);
    EXPECT_EQ(state().selectedRow()->displayTitle(), "Стендап");
}

// By the time the title is committed the selection already names the other row, so the commit has
// to go to the row given to beginRename and not to the selected one.
TEST_F(MeetingsEditsTest, SelectingAnotherRowCommitsTheTitleForTheRowBeingEdited) {
    auto edited = meeting("2026-03-05 16-00");
    auto other = meeting("2026-03-05 15-00");
    state().reload();
    state().beginRename(*state().selectedRow());
    state().titleDraft.set("Ретро");
    select("2026-03-05 15-00");
    EXPECT_EQ(MeetingStore::readMeta(edited)->ownerTitle, "Ретро");
    EXPECT_EQ(MeetingStore::readMeta(other)->ownerTitle, std::nullopt);
    EXPECT_EQ(state().selected.get(), "2026-03-05 15-00");
}

TEST_F(MeetingsEditsTest, VoiceNamesAreCleanedAndAnUnchangedMapIsNotWritten) {
    auto folder = meeting("2026-03-05 16-00",
                          {.voices = {{"voice1", 30}, {"voice2", 20}}, .voiceNames = {{"voice1", "Анна"}}});
    // Without a transcript a changed name asks for no rerun, and the last check of this test would
    // fail.
    document(folder, MeetingStore::transcriptFileName, "t");
    state().reload();
    EXPECT_EQ(state().voiceNames.get(), (Names{{"voice1", "Анна"}}));

    std::string before = metaText(folder);
    // Trimmed, voice1 is the stored name again, and the blank voice2 is dropped, so the cleaned
    // map equals the stored one.
    state().voiceNames.set({{"voice1", " Анна\n"}, {"voice2", "  "}});
    watchRows();
    state().commitNames();
    EXPECT_EQ(metaText(folder), before);
    EXPECT_EQ(rowChanges, 0);
    EXPECT_FALSE(state().nameNeedsRerun.get());

    // Now voice1 is blank and goes away while voice2 gains a name: the cleaned map differs, so it
    // is written and also replaces what was typed.
    state().voiceNames.set({{"voice1", "  "}, {"voice2", " Борис "}});
    state().commitNames();
    EXPECT_EQ(MeetingStore::readMeta(folder)->voiceNames, (Names{{"voice2", "Борис"}}));
    EXPECT_EQ(state().voiceNames.get(), (Names{{"voice2", "Борис"}}));
    EXPECT_TRUE(state().nameNeedsRerun.get());
}

TEST_F(MeetingsEditsTest, TheOtherPartysNameIsTrimmedOrRemovedAndNeedsARerunOnlyWithATranscript) {
    auto folder = meeting("2026-03-05 16-00", {.voices = {{"voice1", 30}}});
    state().reload();
    std::string before = metaText(folder);
    // A blank name counts as no name, which is what the record already has, so there is nothing to
    // write.
    state().otherName.set(" \n");
    state().commitNames();
    EXPECT_EQ(metaText(folder), before);

    state().otherName.set("  Анна ");
    state().commitNames();
    EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, "Анна");
    EXPECT_FALSE(state().nameNeedsRerun.get());

    // The same blank input does write here, because a stored name is there to be removed.
    state().otherName.set("  ");
    state().commitNames();
    EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, std::nullopt);
}

TEST_F(MeetingsEditsTest, NamesTypedForOneRowAreSavedBeforeTheNextRowsAreLoaded) {
    auto first = meeting("2026-03-05 16-00");
    meeting("2026-03-05 15-00", {.otherName = "Борис"});
    state().reload();
    state().otherName.set("Анна");
    select("2026-03-05 15-00");
    EXPECT_EQ(MeetingStore::readMeta(first)->otherName, "Анна");
    // The row in memory carries the saved name too, without another reload.
    EXPECT_EQ(state().rows.get()[0].meta->otherName, "Анна");
    EXPECT_EQ(state().otherName.get(), "Борис");
    // The row whose names the fields now hold, which tells a later commit where they belong.
    EXPECT_EQ(state().namesRow, "2026-03-05 15-00");

    state().otherName.set("Виктор");
    // Drops the typed name and takes the selected record's own one back.
    state().forgetNames();
    EXPECT_EQ(state().otherName.get(), "Борис");
}

TEST_F(MeetingsEditsTest, TranscribingIsAllowedOnlyWhenNotRecordingNorPendingAndForcedOrMissing) {
    struct Case {
        bool hasTranscript, force, recording, pending, allowed;
    };
    // The columns are hasTranscript, force, recording, pending and allowed. Force overrides an
    // existing transcript, but neither a recording nor a pending transcription.
    for (const Case& c : std::vector<Case>{{false, false, false, false, true},
                                           {true, false, false, false, false},
                                           {true, true, false, false, true},
                                           {false, true, true, false, false},
                                           {false, true, false, true, false}}) {
        EXPECT_EQ(MeetingsState::canTranscribe(c.hasTranscript, c.force, c.recording, c.pending), c.allowed)
            << c.hasTranscript << c.force << c.recording << c.pending;
    }
}

TEST_F(MeetingsEditsTest, TheDeleteQuestionNamesTheMeetingAndAnswersByRole) {
    auto question = MeetingsState::deleteQuestion("Стендап");
    EXPECT_EQ(question.title.resolved(), "Удалить «Стендап»?");
    EXPECT_EQ(question.symbol, "trash");
    EXPECT_THAT(resolved(question.paragraphs), ElementsAre("Встреча уйдёт в Корзину."));
    // Fatal on a mismatch, since the next lines index the first action. Cancel is not among the
    // actions but has its own field.
    ASSERT_EQ(question.actions.size(), 1u);
    EXPECT_EQ(question.actions[0].id, "delete");
    EXPECT_TRUE(question.actions[0].destructive);
    EXPECT_EQ(question.cancelAction, "cancel");
}

class MeetingsDeleteTest : public MeetingsEditsTest {
protected:
    std::vector<std::string> asked;
    // The callback writes to the fixture's list, so it must not outlive the test. An empty list
    // afterwards proves that no question was put.
    MeetingsState::Ask answer(std::string id) {
        return [this, id](const MarletDialogSpecification& question) {
            asked.push_back(question.title.resolved());
            return id;
        };
    }
};

TEST_F(MeetingsDeleteTest, TheRecordingMeetingAndACancelChangeNothing) {
    meeting("2026-03-05 16-00", {.title = "Идёт"});
    state().reload();
    // An earlier failure mark shows that neither way out touches it.
    state().deleteFailed.set("earlier");
    // The first argument names the meeting being recorded. It is the selected one here, so the
    // call returns before asking.
    state().deleteSelected("2026-03-05 16-00", answer("delete"));
    EXPECT_TRUE(asked.empty());
    state().deleteSelected(std::nullopt, answer("cancel"));
    EXPECT_THAT(asked, ElementsAre("Удалить «Идёт»?"));
    EXPECT_TRUE(std::filesystem::exists(root() / "2026-03-05 16-00"));
    EXPECT_EQ(state().deleteFailed.get(), "earlier");
}

TEST_F(MeetingsDeleteTest, ARefusedTrashKeepsTheRowAndMarksIt) {
    meeting("2026-03-05 16-00");
    state().reload();
    desktop.workspace().setTrashRefusal("the disk is locked");
    state().deleteSelected(std::nullopt, answer("delete"));
    // The mark holds the id of the row that could not be deleted.
    EXPECT_EQ(state().deleteFailed.get(), "2026-03-05 16-00");
    EXPECT_THAT(ids(state().rows.get()), ElementsAre("2026-03-05 16-00"));
    EXPECT_EQ(state().selected.get(), "2026-03-05 16-00");
}

TEST_F(MeetingsDeleteTest, TheSelectionKeepsItsPlaceInTheSearchedList) {
    for (const char* name :
         {"2026-03-05 17-00", "2026-03-05 16-00", "2026-03-05 15-00", "2026-03-05 14-00"}) {
        meeting(name, {.title = std::string("Sync ") + name});
    }
    meeting("2026-03-05 13-00", {.title = "Other"});
    state().query.set("sync");
    state().reload();
    // Second of the four found. Once it is gone the second place belongs to 15-00, which becomes
    // selected.
    select("2026-03-05 16-00");
    state().deleteSelected(std::nullopt, answer("delete"));
    EXPECT_EQ(state().selected.get(), "2026-03-05 15-00");
    EXPECT_EQ(state().deleteFailed.get(), std::nullopt);

    // The last one found has no successor at its place, so the selection moves to the new last,
    // 15-00.
    select("2026-03-05 14-00");
    state().deleteSelected(std::nullopt, answer("delete"));
    EXPECT_EQ(state().selected.get(), "2026-03-05 15-00");
    // The rows are not narrowed by the search, so 13-00 is still among them.
    EXPECT_THAT(ids(state().rows.get()),
                ElementsAre("2026-03-05 17-00", "2026-03-05 15-00", "2026-03-05 13-00"));

    // All three rows are in reach again. The selection goes from 15-00 to 13-00, then to 17-00,
    // then to nothing.
    state().query.set("");
    for (int left = 3; left > 0; --left) {
        state().deleteSelected(std::nullopt, answer("delete"));
    }
    EXPECT_EQ(state().selected.get(), std::nullopt);
    EXPECT_TRUE(state().rows.get().empty());
}

} // namespace
} // namespace marlet
