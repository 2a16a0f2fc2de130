/*
 * Drives the detail of a selected meeting in a test window and checks what it shows, what it
 * stores and which work it starts. Most tests follow one path: write a meeting's folder, reload
 * the state, open the detail, then click or set the state and read the view's dump, the files or
 * the counters. The first suite covers the header, renaming and damaged folders, the second the
 * tabs, the menus, copying and deleting. After a direct change to the state the clock has to run
 * until idle before the open window is read, since the rebuild comes later.
 */
#include "ai/CloudConsent.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/window/MeetingDetailStatus.hpp"
#include "meetings/window/tests/MeetingDetailFixture.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Kind = MeetingNotes::Kind;

class MeetingDetailHeaderTest : public testing::MeetingDetailTest {
protected:
    // Looks for the word in the text dump of the whole node, so a disabled part inside it counts
    // as well.
    bool disabled(HostingWindow& host, std::string_view id) {
        return platform::ui::dumpTree(node(host, id)).find("disabled") != std::string::npos;
    }
    // Every file of the store's folders with its contents.
    static std::map<std::string, std::string> storeFiles(const std::filesystem::path& root) {
        // Keyed by path, so comparing two snapshots shows a file added, removed or changed.
        // Directories are not recorded.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files[entry.path().string()] = readFile(entry.path());
            }
        }
        return files;
    }
};

TEST_F(MeetingDetailHeaderTest, TheFactsLineNamesWhatTheRecordHolds) {
    auto folder = meeting("2026-03-05 16-00", {.seconds = 0});
    state().reload();
    // A copy: the changes below try out the line's variants without touching the store.
    auto row = *state().selectedRow();
    std::string date = MeetingTranscriber::dateText(row.meta->started);
    EXPECT_EQ(MeetingDetailStatus::subtitle(row), date); // no duration at 0 s
    row.meta->seconds = 2712;
    row.meta->micOnly = true;
    row.meta->audioRemoved = true;
    // The facts come in a fixed order: date, duration, microphone only, audio removed. 2712 s is
    // 45 min 12 s.
    EXPECT_EQ(MeetingDetailStatus::subtitle(row),
              date + " · " + MeetingTranscriber::durationText(2712) + " · только я · без аудио");
    // Without meta there is no date to format, and the folder's name stands alone.
    row.meta.reset();
    EXPECT_EQ(MeetingDetailStatus::subtitle(row), "2026-03-05 16-00");
}

TEST_F(MeetingDetailHeaderTest, TheStatusLineShowsTheOriginOfTheTabOrTheWorkInProgress) {
    auto folder = meeting("2026-03-05 16-00");
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    state().reload();
    auto host = showDetail();
    EXPECT_THAT(host->dump(), HasSubstr("\"на этом компьютере\""));
    // The same meeting changes its origin with the tab: the transcript is made on this computer,
    // the notes come from the cloud.
    state().kind.set(Kind::notes);
    clock.runUntilIdle();
    EXPECT_THAT(host->dump(), HasSubstr("\"облако · Marlet\""));
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-origin")), HasSubstr("cloud"));

    state().busy.set(InterfaceText::verbatim("Расшифровываю…"));
    clock.runUntilIdle();
    // Work in progress takes the origin's place on the line, so the two are not shown together.
    EXPECT_EQ(host->find("meetings-origin"), nullptr);
    EXPECT_NE(host->find("spinner"), nullptr);
    EXPECT_THAT(host->dump(), HasSubstr("\"Расшифровываю…\""));
    // Busy: the tabs, copy, delete and More wait; the speakers pill does not.
    for (const char* id : {"meetings-copy", "meetings-delete", "meetings-more", "meetings-tab-notes"}) {
        EXPECT_TRUE(disabled(*host, id)) << id;
    }
    EXPECT_FALSE(disabled(*host, "meetings-speakers-pill"));
}

TEST_F(MeetingDetailHeaderTest, TheSourceTileAndTheSpeakersCount) {
    struct Case {
        testing::MeetingsStateTest::Stored stored;
        bool transcript;
        std::string tile;
        std::string count; // empty: no pill
    };
    // The count is named speakers over all the others, the person not included. One other party
    // gives 0/1 without a name and 1/1 with "Анна"; of three voices two have names and the blank
    // one does not count, so 2/3. The last case has no transcript and therefore no pill.
    std::vector<Case> cases{
        {{.app = "Nowhere Call"}, true, "waveform", "0/1"},
        {{.otherName = "Анна"}, true, "waveform", "1/1"},
        {{.voices = {{"voice 1", 10}, {"voice 2", 5}, {"voice 3", 3}},
          .voiceNames = {{"voice 1", "Анна"}, {"voice 3", "Борис"}, {"voice 2", ""}}},
         true,
         "waveform",
         "2/3"},
        {{}, false, "waveform", ""},
    };
    for (const Case& c : cases) {
        // Each case reuses one folder name, so the store is emptied first; leftovers would mix the
        // transcript or meta of the case before into this one.
        std::filesystem::remove_all(root());
        auto folder = meeting("2026-03-05 16-00", c.stored);
        if (c.transcript) {
            document(folder, "transcript.md", "**00:01 Я:** привет\n");
        }
        state().reload();
        auto host = showDetail();
        EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-source-tile")), HasSubstr(c.tile));
        if (c.count.empty()) {
            EXPECT_EQ(host->find("meetings-speakers-pill"), nullptr);
        } else {
            EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-speakers-count")),
                        HasSubstr("\"" + c.count + "\""));
        }
    }
    std::filesystem::remove_all(root());
    auto mic = meeting("2026-03-05 16-00");
    MeetingStore::updateMeta(mic, [](MeetingStore::Meta& meta) { meta.micOnly = true; });
    state().reload();
    // A recording of the microphone alone swaps the waveform for the mic symbol.
    EXPECT_THAT(platform::ui::dumpTree(node(*showDetail(), "meetings-source-tile")), HasSubstr("\"mic\""));
}

TEST_F(MeetingDetailHeaderTest, ACallApplicationWithAnIconShowsItUnframed) {
    // The icon is looked up by the application's name under the test home. The file holds just the
    // text "png": the checks below read its path, not a picture.
    auto resources = home() / "Applications" / "Teams Call.app" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    writeFile(resources / "AppIcon.png", "png");
    meeting("2026-03-05 16-00", {.app = "Teams Call"});
    state().reload();
    auto host = showDetail();
    // The icon replaces the framed tile, so exactly one of the two nodes is there.
    EXPECT_EQ(host->find("meetings-source-tile"), nullptr);
    auto icon = platform::ui::dumpTree(node(*host, "meetings-source-icon"));
    EXPECT_THAT(icon, HasSubstr("AppIcon.png"));
    EXPECT_THAT(icon, HasSubstr("Teams Call"));
    EXPECT_EQ(node(*host, "meetings-source-icon").frame().size, (platform::Size{30, 30}));
}

TEST_F(MeetingDetailHeaderTest, ARecognisedVoiceWaitingForItsNameMarksThePill) {
    auto folder = meeting("2026-03-05 16-00",
                          {.voices = {{"voice 1", 10}, {"voice 2", 5}}, .voiceNames = {{"voice 1", "Анна"}}});
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    // Voice 1 is recognised as "Анна" and already carries that name, so nothing is left to
    // confirm.
    MeetingStore::updateMeta(folder, [](MeetingStore::Meta& meta) {
        meta.recognisedVoices = {{"voice 1", "Анна"}};
    });
    state().reload();
    EXPECT_EQ(showDetail()->find("meetings-speakers-waiting"), nullptr); // accepted already
    // Voice 2 is now recognised as "Борис" but has no stored name, and this one open suggestion is
    // enough to mark the pill.
    MeetingStore::updateMeta(folder,
                             [](MeetingStore::Meta& meta) { meta.recognisedVoices["voice 2"] = "Борис"; });
    // The meta was changed behind the state's back, so without the reload the rows would still
    // hold the old voices.
    state().reload();
    EXPECT_NE(showDetail()->find("meetings-speakers-waiting"), nullptr);
}

TEST_F(MeetingDetailHeaderTest, RenamingStoresOnReturnOrLeavingAndEscapeDropsTheDraft) {
    auto folder = meeting("2026-03-05 16-00", {.title = "Стендап"});
    // With a second, earlier meeting stored, the checks below also show that the title goes to the
    // 16-00 folder, the one opened.
    auto other = meeting("2026-03-05 15-00");
    state().reload();
    auto host = showDetail();
    click(*host, "meetings-title");
    EXPECT_TRUE(state().editingTitle.get());
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-title-field")), HasSubstr("focused"));
    // The text starts where the title did; its box reaches 7 points further out.
    EXPECT_EQ(node(*host, "meetings-title-field").frame().minX(),
              node(*host, "meetings-status-dot").frame().minX());
    // The typed text lands after the existing title, so the field opens with the shown title as
    // its draft and the caret at its end.
    typeText(" day");
    desktop.inputEvents().tapKey(platform::KeyCode::returnKey);
    clock.runUntilIdle();
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Стендап day");
    EXPECT_EQ(host->find("meetings-title-field"), nullptr);

    click(*host, "meetings-title");
    typeText(" and night");
    desktop.inputEvents().tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_FALSE(state().editingTitle.get());
    // Escape took the field away without a commit: " and night" reached neither the file nor, as
    // the next step shows, the next draft.
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Стендап day");

    click(*host, "meetings-title");
    typeText("!");
    // Losing the focus commits just as Return does. The result ends in "day!", so the draft began
    // again from the stored title.
    host->focus().makeFirstResponder(nullptr); // a click elsewhere
    clock.runUntilIdle();
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Стендап day!");
}

TEST_F(MeetingDetailHeaderTest, AMeetingBeingRecordedCanBeNeitherRenamedNorDeleted) {
    meeting("2026-03-05 16-00");
    // The feed's session names this meeting's folder, which is what marks the row as being
    // recorded. Its deliveries are ignored.
    MeetingLiveFeed::shared().begin([](MeetingLiveFeed::Delivery) {}, root() / "2026-03-05 16-00",
                                    at(march5At1407));
    // The state hears of the session through a watch that runs later on the main queue, so the
    // clock runs before the reload.
    clock.runUntilIdle();
    state().reload();
    auto host = showDetail();
    EXPECT_TRUE(disabled(*host, "meetings-title"));
    EXPECT_TRUE(disabled(*host, "meetings-delete"));
    // The disabled button still gives its reason: stop the recording first.
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-delete")),
                HasSubstr("Сначала остановите запись"));
}

TEST_F(MeetingDetailHeaderTest, BadFoldersAreShownAsTheyAreAndNothingIsWritten) {
    // Three kinds of trouble: a folder with audio but no meta, one with a path in place of the
    // application's name and a transcript that is not valid UTF-8, and one with voices but no
    // transcript.
    auto bare = MeetingStore::Folder{root() / "2026-03-05 10-00 bare"};
    std::filesystem::create_directories(bare.url);
    writeFile(bare.url / "mic.wav", std::string(2000, 'a'));
    auto garbled = meeting("2026-03-05 11-00", {.app = "../x"});
    document(garbled, "transcript.md", std::string("\xff\xfe\x80 broken"));
    auto voiced =
        meeting("2026-03-05 12-00", {.app = "Unknown Caller", .voices = {{"voice 1", 4}, {"voice 2", 3}}});
    state().reload();
    // Taken after the reload, so the comparison at the end covers what opening and switching
    // between the meetings does to the files.
    auto before = storeFiles(root());

    select("2026-03-05 10-00 bare");
    auto host = showDetail();
    EXPECT_THAT(host->dump(), HasSubstr("\"2026-03-05 10-00 bare ·\""));
    select("2026-03-05 11-00");
    clock.runUntilIdle();
    // "../x" finds no icon and falls back to the waveform.
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-source-tile")), HasSubstr("waveform"));
    // The transcript file exists, yet its bytes cannot be read as text, so the detail says what it
    // says for a meeting with neither transcript nor audio.
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-empty-text")),
                HasSubstr("Ни расшифровки, ни аудио."));
    select("2026-03-05 12-00");
    clock.runUntilIdle();
    // Two voices alone do not bring up the pill; it needs a transcript too.
    EXPECT_EQ(host->find("meetings-speakers-pill"), nullptr);
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-source-tile")), HasSubstr("waveform"));
    // Looking at such folders must not repair, complete or rewrite them.
    EXPECT_EQ(storeFiles(root()), before);
}

class MeetingDetailActionsTest : public testing::MeetingDetailTest {};

TEST_F(MeetingDetailActionsTest, TheTranscriptTabTranscribesAMeetingWithoutOneAndOtherwiseOnlyOpens) {
    auto folder = meeting("2026-03-05 16-00");
    audio(folder);
    state().reload();
    state().kind.set(Kind::notes);
    auto host = showDetail();
    // The plus marks a tab whose document has still to be made.
    EXPECT_THAT(host->dump(), HasSubstr("plus.circle"));
    // This read puts an empty text into the search cache. The same call after the click finds
    // "привет", which it could not if the transcription left the cached text in place.
    EXPECT_EQ(state().searchText(*state().selectedRow()), ""); // read before the transcript exists
    click(*host, "meetings-tab-transcript");
    EXPECT_EQ(transcriptions, 1);
    EXPECT_THAT(state().searchText(*state().selectedRow()), HasSubstr("привет"));
    EXPECT_EQ(state().busy.get(), std::nullopt);
    EXPECT_EQ(state().kind.get(), std::nullopt); // the transcript shows after the work
    EXPECT_TRUE(state().selectedRow()->hasTranscript);
    EXPECT_NE(host->find("meetings-speakers-pill"), nullptr);

    state().kind.set(Kind::notes);
    clock.runUntilIdle();
    // The transcript exists now, so the same click only switches the tab and the count stays at 1.
    click(*host, "meetings-tab-transcript");
    EXPECT_EQ(transcriptions, 1);
    EXPECT_EQ(state().kind.get(), std::nullopt);

    // Forced from the More menu, again.
    chooseInNextMenu("meetings-redo");
    click(*host, "meetings-more");
    // The menu's redo passes over the existing transcript, which the tab does not.
    EXPECT_EQ(transcriptions, 2);
}

TEST_F(MeetingDetailActionsTest, NothingIsTranscribedWhileTheMeetingIsRecorded) {
    auto folder = meeting("2026-03-05 16-00");
    // With audio and no transcript the click would start the work, as in the test before; the
    // recording alone holds it back.
    audio(folder);
    MeetingLiveFeed::shared().begin([](MeetingLiveFeed::Delivery) {}, folder.url, at(march5At1407));
    clock.runUntilIdle();
    state().reload();
    auto host = showDetail();
    click(*host, "meetings-tab-transcript");
    EXPECT_EQ(transcriptions, 0);
    // The refusal comes before the busy text is set, so the header does not stay stuck in a
    // working state.
    EXPECT_EQ(state().busy.get(), std::nullopt);
}

TEST_F(MeetingDetailActionsTest, ANotesTabAsksTheModelOnlyForAMissingFileAndOpensWhenItIsWritten) {
    auto folder = meeting("2026-03-05 16-00");
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    state().reload();
    // Notes go to the cloud, so the setting has to be on for a request to reach the step that
    // counts it.
    MeetingNotes::setCloudSetting(true);
    auto host = showDetail();
    std::optional<std::string> busySeen;
    // The busy text is set and cleared again within the click below. Reading it afterwards gives
    // nothing, so an observer keeps the last text seen; `watch` has to stay alive for that.
    auto watch = state().busy.observe([&](const auto& busy) {
        if (busy) {
            busySeen = busy->resolved();
        }
    });
    click(*host, "meetings-tab-notes");
    EXPECT_EQ(busySeen, "Спрашиваю модель…");
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(state().kind.get(), Kind::notes);
    EXPECT_EQ(state().busy.get(), std::nullopt);
    EXPECT_TRUE(state().selectedRow()->hasNotes);

    state().kind.set(std::nullopt);
    // notes.md was written by the first click, so this one opens it without a second request.
    click(*host, "meetings-tab-notes");
    EXPECT_EQ(sends, 1); // the file is there
    EXPECT_EQ(state().kind.get(), Kind::notes);

    // A refused answer leaves the tab where it was and logs the reason.
    refuseSend = true;
    state().kind.set(std::nullopt);
    // The summary is used because the notes already exist and would simply open. The refused
    // request is still counted, hence 2, while the tab stays on the transcript and the busy text
    // is cleared.
    click(*host, "meetings-tab-summary");
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(state().kind.get(), std::nullopt);
    EXPECT_EQ(state().busy.get(), std::nullopt);
    EXPECT_EQ(logLinesStarting("⚠ meeting/summary: ").size(), 1u);
}

TEST_F(MeetingDetailActionsTest, WithEverythingLocalTheSummaryTabOpensEmptyAndNothingIsSent) {
    auto folder = meeting("2026-03-05 16-00");
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    state().reload();
    platform::Defaults::standard().set(std::string(CloudConsent::everythingLocalKey), false);
    // With false stored under this key isEverythingLocal answers true. The ASSERT stops the test
    // if that does not hold, as the checks below would then follow another path.
    ASSERT_TRUE(CloudConsent::isEverythingLocal());
    auto host = showDetail();
    click(*host, "meetings-tab-summary");
    EXPECT_EQ(sends, 0);
    // Unlike a refused answer, this opens the tab without a file, so the person can read there why
    // it is empty.
    EXPECT_EQ(state().kind.get(), Kind::summary);
    EXPECT_EQ(logLinesStarting("Meeting notes: not sent - everything-local is on").size(), 1u);
    EXPECT_THAT(
        host->dump(),
        HasSubstr("Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки."));
}

TEST_F(MeetingDetailActionsTest, CopyTakesTheOpenTabsWholeFileAndRevealSelectsIt) {
    auto folder = meeting("2026-03-05 16-00");
    std::string transcript = "# Встреча\n_5 марта_\n\n**00:01 Я:** привет\n";
    document(folder, "transcript.md", transcript);
    state().reload();
    auto host = showDetail();
    click(*host, "meetings-copy");
    // The copy is the file as stored, heading and date line included, not the text as the tab lays
    // it out.
    EXPECT_EQ(desktop.pasteboard().string(), transcript);

    state().kind.set(Kind::notes); // no notes.md
    clock.runUntilIdle();
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-copy")), HasSubstr("disabled"));
    // With notes.md missing there is no file to select, so this first reveal falls back to the
    // meeting's folder; the second, on the transcript tab, selects transcript.md.
    chooseInNextMenu("meetings-reveal");
    click(*host, "meetings-more");
    state().kind.set(std::nullopt);
    clock.runUntilIdle();
    chooseInNextMenu("meetings-reveal");
    click(*host, "meetings-more");
    auto roots = desktop.workspace().viewerRoots();
    ASSERT_EQ(roots.size(), 2u);
    // Each pair is the selected path and the folder it is shown in; for the fallback both are the
    // folder.
    EXPECT_EQ(roots[0], std::pair(folder.url.string(), folder.url.string()));
    EXPECT_EQ(roots[1], std::pair(folder.transcriptURL().string(), folder.url.string()));
}

TEST_F(MeetingDetailActionsTest, TheMoreMenuOffersRedoOnlyWithTranscriptAndAudioAndFoldsChatter) {
    auto folder = meeting("2026-03-05 16-00");
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    state().reload();
    auto host = showDetail();
    std::vector<std::string> titles;
    // Set before the click, as the handler runs while the menu is open: it notes the titles, then
    // chooses the fold item.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        titles = menu.titles();
        menu.click("meetings-fold");
    });
    // The switch is remembered in the defaults, so the test compares with the value it found and
    // assumes no starting one.
    bool fold = state().foldChatter().get();
    click(*host, "meetings-more");
    EXPECT_THAT(titles, Not(::testing::Contains("Переделать расшифровку")));
    EXPECT_EQ(state().foldChatter().get(), !fold);
    // A transcript alone is not enough for a redo: the audio it would be made from has to be there
    // too.
    audio(folder);
    state().reload();
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        titles = menu.titles();
        // Closes the menu without a choice; only its titles matter here.
        menu.dismiss();
    });
    click(*host, "meetings-more");
    EXPECT_THAT(titles, ::testing::Contains("Переделать расшифровку"));
}

TEST_F(MeetingDetailActionsTest, DeleteAsksWithTheShownTitleAndMovesTheMeetingToTheTrash) {
    auto folder = meeting("2026-03-05 16-00", {.title = "Стендап"});
    state().reload();
    auto host = showDetail();
    std::string asked;
    // The answer comes from the test in place of the dialog. The closure keeps the question, so
    // the title in it can be checked against the one on show.
    MeetingDetailActions{state(), work()}.deleteSelected([&](const MarletDialogSpecification& question) {
        asked = question.title.resolved();
        return std::string("delete");
    });
    clock.runUntilIdle();
    EXPECT_EQ(asked, "Удалить «Стендап»?");
    // Only the folder's absence from the store is checked, not where it went.
    EXPECT_FALSE(std::filesystem::exists(folder.url));
}

} // namespace
} // namespace marlet
