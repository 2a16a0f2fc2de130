/*
 * Drives the meetings window as a user would and checks the texts, frames and state that result. A
 * test stores meetings, sets defaults or live sessions, opens the view, then clicks, types or sets
 * a field of the state. After a direct change to the state the clock has to run until idle before
 * the window is looked at. Expected dates and lengths come from the app's own functions, and one
 * test counts body evaluations to keep a keystroke cheap.
 */
#include "common/AppLanguage.hpp"
#include "common/HorizontalSpace.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/window/MeetingsListPane.hpp"
#include "meetings/window/tests/MeetingsViewFixture.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Fixture = testing::MeetingsViewTest;

class MeetingsViewEmptyTest : public Fixture {};

TEST_F(MeetingsViewEmptyTest, TheTitleSaysWhetherAnythingIsStoredAndTheHintFollowsTheSwitch) {
    struct Case {
        bool stored;
        bool enabled;
        const char* title;
        const char* hint;
    };
    // The order matters: the root keeps what an earlier case stored, so the case with nothing
    // stored comes first. The title depends on stored meetings and the hint on the switch.
    for (const Case& c :
         std::vector<Case>{{false, true, "Записей пока нет", "Запись начинается из меню Marlet"},
                           {true, true, "Ничего не нашлось", "Запись начинается из меню Marlet"},
                           {true, false, "Ничего не нашлось", "Meeting transcripts is off"}}) {
        if (c.stored) {
            meeting("2026-03-05 14-07", {.seconds = 3}); // short: listed nowhere, so nothing is selected
        }
        // Set before the view is built, which then shows the matching hint.
        MeetingFeature::setEnabled(c.enabled);
        auto host = view();
        EXPECT_TRUE(shows(*host, c.title)) << c.title << host->dump();
        EXPECT_TRUE(shows(*host, c.hint)) << c.hint;
        EXPECT_NE(host->find("meetings-list-toggle"), nullptr);
    }
}

TEST_F(MeetingsViewEmptyTest, AMeetingTheSearchHidesStaysInTheDetail) {
    meeting("2026-03-05 14-07", {.title = "Budget"});
    meeting("2026-03-05 15-00", {.title = "Roadmap"});
    auto host = view();
    // The newer meeting is selected at the opening, so the older one has to be clicked.
    click(*host, "meetings-row-2026-03-05 14-07");
    EXPECT_EQ(state().selected.get(), "2026-03-05 14-07");
    state().query.set("roadmap");
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-row-2026-03-05 14-07"), nullptr);
    EXPECT_NE(host->find("meetings-row-2026-03-05 15-00"), nullptr);
    // The empty page is missing, which means the detail still shows the selected meeting although
    // its row is hidden.
    EXPECT_EQ(host->find("meetings-empty"), nullptr) << host->dump();
}

TEST_F(MeetingsViewEmptyTest, TheListFoldsAwayAndComesBackAndTheContentKeepsItsMinimumSize) {
    meeting("2026-03-05 14-07", {.seconds = 3});
    // Smaller than the content's minimum of 860 by 520, so the content keeps that size and the
    // list its width of 248.
    auto host = view({500, 300});
    EXPECT_EQ(node(*host, "meetings-view").frame().size, (platform::Size{860, 520}));
    EXPECT_EQ(node(*host, "meetings-list").frame().size.width, 248);

    click(*host, "meetings-list-toggle");
    EXPECT_EQ(host->find("meetings-list"), nullptr);
    // Each toggle is also written to the defaults, so the next window opens the same way.
    EXPECT_EQ(platform::Defaults::standard().boolValue(MeetingsState::listCollapsedKey), true);
    click(*host, "meetings-list-toggle");
    EXPECT_NE(host->find("meetings-list"), nullptr);
    EXPECT_EQ(platform::Defaults::standard().boolValue(MeetingsState::listCollapsedKey), false);
}

// The list is 248 wide. The search field stays 12 + 9 = 21 inside it on both sides, a row is 8
// from each edge and thus 232 wide, and the footer takes the whole width.
TEST_F(MeetingsViewEmptyTest, TheColumnsKeepTheirInsets) {
    meeting("2026-03-05 14-07", {.title = "Budget"});
    meeting("2026-03-05 15-00", {.seconds = 3});
    auto host = view();
    platform::Rect search = node(*host, "meetings-search").frame();
    platform::Rect row = node(*host, "meetings-row-2026-03-05 14-07").frame();
    EXPECT_GE(search.minX(), 12 + 9);
    EXPECT_LE(search.maxX(), 248 - 12 - 9);
    EXPECT_EQ(row.minX(), 8);
    EXPECT_EQ(row.size.width, 248 - 16);
    // The first row begins 16 below the search field, the sum of the two paddings.
    EXPECT_EQ(row.minY(), node(*host, "meetings-search").frame().maxY() + 6 + 10) << "search padding below";
    EXPECT_EQ(node(*host, "meetings-footer").frame().minX(), 0);
    EXPECT_EQ(node(*host, "meetings-footer").frame().size.width, 248);

    // Set directly and without a reload, which would select a row again. With no list and no
    // meeting the toggle stands alone at its fixed place.
    state().selected.set(std::nullopt);
    state().setListCollapsed(true);
    clock.runUntilIdle();
    platform::Rect toggle = node(*host, "meetings-list-toggle").frame();
    EXPECT_EQ(toggle.origin, (platform::Point{18, 34}));
}

// Each press undoes one layer: first the rename, then the panel, and a third press finds nothing
// left to close.
TEST_F(MeetingsViewEmptyTest, EscapeEndsARenameThenClosesTheSpeakersThenDoesNothing) {
    meeting("2026-03-05 14-07", {.title = "Budget"});
    auto host = view();
    state().setSpeakersOpen(true);
    state().beginRename(state().rows.get().front());
    state().titleDraft.set("Draft");
    clock.runUntilIdle();

    press(platform::KeyCode::escape);
    EXPECT_FALSE(state().editingTitle.get());
    EXPECT_TRUE(state().speakersOpen().get());
    // Escape drops the draft instead of committing it.
    EXPECT_EQ(state().rows.get().front().displayTitle(), "Budget");
    press(platform::KeyCode::escape);
    EXPECT_FALSE(state().speakersOpen().get());
    EXPECT_EQ(platform::Defaults::standard().boolValue(MeetingsState::speakersOpenKey), false);
    press(platform::KeyCode::escape);
    EXPECT_FALSE(state().speakersOpen().get());
    EXPECT_FALSE(state().editingTitle.get());
}

class MeetingsListPaneTest : public Fixture {};

// A row's second line leaves out what its title already says. With a title it has the date, the
// app and the length. With the app as title the app is left out, and with neither the date goes
// too. Audio without a transcript adds a note, and a folder without a record has an empty line.
TEST_F(MeetingsListPaneTest, TheDetailLineShowsWhatTheTitleDoesNot) {
    meeting("2026-03-05 14-07 titled", {.seconds = 95, .app = "zoom.us", .title = "Budget"});
    meeting("2026-03-05 14-07 app", {.seconds = 95, .app = "zoom.us"});
    meeting("2026-03-05 14-07 bare", {.seconds = 95});
    auto orphan = meeting("2026-03-05 14-07 orphan", {.seconds = 95});
    // Audio but no transcript, which is what brings up the note about the missing one.
    writeAudio(orphan.micURL(), 64);
    auto making = meeting("2026-03-05 14-07 making", {.seconds = 95});
    writeAudio(making.micURL(), 64);
    auto done = meeting("2026-03-05 14-07 done", {.seconds = 95});
    writeAudio(done.micURL(), 64);
    // With a transcript beside the audio the note is gone.
    document(done, MeetingStore::transcriptFileName, "t");
    std::filesystem::create_directories(root() / "2026-03-05 14-07 nometa");
    // Set before the view opens, so the first drawing already knows about it.
    MeetingLiveFeed::shared().setMakingTranscript("2026-03-05 14-07 making", true);
    auto host = view();

    auto row = [&](const std::string& id) {
        for (const auto& r : state().rows.get()) {
            if (r.id == id) {
                return r;
            }
        }
        // An unknown id fails the test by name and gives an empty row instead of ending the run.
        ADD_FAILURE() << id;
        return MeetingsState::Row{};
    };
    // One date serves all the cases, because the fixture stores the same moment in each record.
    std::string date = row("2026-03-05 14-07 titled").shortDate();
    std::string duration = MeetingTranscriber::durationText(95);
    struct Case {
        const char* id;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"2026-03-05 14-07 titled", date + " · zoom.us · " + duration},
             {"2026-03-05 14-07 app", date + " · " + duration},
             {"2026-03-05 14-07 bare", duration},
             {"2026-03-05 14-07 orphan", duration + " · нет расшифровки"},
             {"2026-03-05 14-07 making", duration + " · расшифровывается"},
             {"2026-03-05 14-07 done", duration},
             {"2026-03-05 14-07 nometa", ""},
         }) {
        EXPECT_EQ(MeetingsListPane::rowDetail(row(c.id), c.id == std::string("2026-03-05 14-07 making")),
                  c.line)
            << c.id;
    }
    EXPECT_TRUE(shows(*host, date + " · zoom.us · " + duration)) << host->dump();
    EXPECT_TRUE(shows(*host, duration + " · расшифровывается"))
        << "the live feed's transcripts in the making";
    EXPECT_TRUE(shows(*host, "Budget"));
}

TEST_F(MeetingsListPaneTest, TheFooterCountsListedMeetingsAllAudioAndTheRetention) {
    // The two sizes are based on 3 and 1 times 1048576, one for the microphone's file and one for
    // the system's, and the footer's 4 МБ is their sum.
    writeAudio(meeting("2026-03-05 14-07").micURL(), 3145728 - 44);
    writeAudio(meeting("2026-03-05 15-00").systemURL(), 1048576 - 44);
    for (const char* name : {"2026-03-05 16-00", "2026-03-05 16-01", "2026-03-05 16-02"}) {
        // Three short meetings, which are left out of the count of 2 and reported on a line of
        // their own.
        meeting(name, {.seconds = 3});
    }
    struct Case {
        std::int64_t days;
        const char* keep;
        bool oneLine; // in the pane's width
    };
    // A negative number of days keeps the audio for good, 0 erases it at once, and a positive one
    // is shown as a number.
    for (const Case& c : std::vector<Case>{{-1, "аудио навсегда", true},
                                           {0, "аудио стирается сразу", false},
                                           {30, "Хранение аудио, дней: 30", false}}) {
        (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, c.days);
        // A new window for each case, opened after the default has changed.
        auto host = view();
        // Too long for one line, the footer breaks before the retention, which wraps whole, and the
        // separator at the break is left out.
        const std::string keep = unbrokenSpaces(c.keep);
        auto showsSummary = [&] {
            if (c.oneLine) {
                return shows(*host, "Встречи: 2 · 4 МБ · " + keep);
            }
            const platform::ui::Node* first = host->findText("Встречи: 2 · 4 МБ");
            // The retention is looked up as a whole text, so it is found only if it did not break
            // inside.
            const platform::ui::Node* second = host->findText(keep);
            // The two lines read as one wrapped paragraph.
            return first && second && second->frame().minY() == first->frame().maxY();
        };
        EXPECT_TRUE(showsSummary()) << host->dump();
        EXPECT_EQ(host->dump().find("МБ ·\""), std::string::npos) << "no line ends on its separator";
        EXPECT_TRUE(shows(*host, "короче 10 с, не в списке: 3"));
        // The search hides the rows, but the footer goes on counting the listed meetings and not
        // those found.
        state().query.set("nothing matches this");
        clock.runUntilIdle();
        EXPECT_EQ(host->find("meetings-row-2026-03-05 14-07"), nullptr);
        EXPECT_TRUE(showsSummary());
        // Clears the search, so the next case starts with the full list.
        state().query.set("");
    }
}

TEST_F(MeetingsListPaneTest, HalfAMegabyteRoundsUpAndNothingHiddenGivesNoHiddenLine) {
    // 1572864 is one and a half times 1048576, and the half is rounded up to 2 МБ.
    writeAudio(meeting("2026-03-05 14-07").micURL(), 1572864 - 44);
    (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, -1);
    auto host = view();
    EXPECT_TRUE(shows(*host, "Встречи: 1 · 2 МБ · " + unbrokenSpaces("аудио навсегда"))) << host->dump();
    EXPECT_THAT(host->dump(), Not(HasSubstr("не в списке")));
}

TEST_F(MeetingsListPaneTest, TypingSearchesAndTheClearButtonComesWithTheFirstCharacter) {
    auto budget = meeting("2026-03-05 14-07", {.title = "Budget"});
    meeting("2026-03-05 15-00", {.title = "Roadmap"});
    document(budget, MeetingStore::transcriptFileName, "we spoke of the roadmap too");
    auto host = view();
    EXPECT_EQ(host->find("meetings-search-clear"), nullptr);
    click(*host, "meetings-search");
    // A blank finds nothing in particular, yet the field is no longer empty, and that alone brings
    // the clear button.
    typeText(" ");
    EXPECT_EQ(state().query.get(), " ");
    EXPECT_NE(host->find("meetings-search-clear"), nullptr);
    typeText("roadmap");
    // The leading blank stays in the field but is ignored when matching: one meeting is found by
    // its title and the other by its transcript.
    EXPECT_EQ(state().query.get(), " roadmap");
    EXPECT_NE(host->find("meetings-row-2026-03-05 14-07"), nullptr);
    EXPECT_NE(host->find("meetings-row-2026-03-05 15-00"), nullptr);
    // Only the meeting whose transcript matched is marked.
    EXPECT_EQ(host->dump().find("найдено в тексте") == std::string::npos, false);
    auto& budgetRow = node(*host, "meetings-row-2026-03-05 14-07");
    auto& roadmapRow = node(*host, "meetings-row-2026-03-05 15-00");
    // The mark for a match in the text makes its row taller than the unmarked one.
    EXPECT_GT(budgetRow.frame().size.height, roadmapRow.frame().size.height);

    click(*host, "meetings-search-clear");
    EXPECT_EQ(state().query.get(), "");
    EXPECT_EQ(host->find("meetings-search-clear"), nullptr);
    EXPECT_EQ(host->dump().find("найдено в тексте"), std::string::npos);
}

// Guards the cost of typing: a row whose content is unchanged must not be built again, while one
// that did change must be.
TEST_F(MeetingsListPaneTest, AKeystrokeBuildsOnlyTheListAgainAndARowOnlyWhenItChanged) {
    for (int i = 0; i < 6; ++i) {
        meeting("2026-03-05 14-0" + std::to_string(i), {.title = "Budget " + std::to_string(i)});
    }
    auto host = view();
    // Selects a meeting first, so the detail is on screen and would be counted if it were built
    // again.
    click(*host, "Budget 0");
    auto& graph = host->graph();
    const auto before = graph.bodyEvaluations();
    // Matches all six titles, so the same rows stay and only the list around them is built.
    state().query.set("budg");
    clock.runUntilIdle();
    EXPECT_EQ(graph.bodyEvaluations() - before, 1u)
        << "the list pane alone; the six rows and the meeting stay";
    EXPECT_NE(host->find("meetings-row-2026-03-05 14-05"), nullptr);

    const auto typed = graph.bodyEvaluations();
    state().deleteFailed.set("2026-03-05 14-03");
    clock.runUntilIdle();
    EXPECT_EQ(graph.bodyEvaluations() - typed, 2u) << "the list pane and the one row that changed";

    // The third row, newest first, is 14-03. It is not the selected one, and the rename still goes
    // to it.
    state().beginRename(state().rows.get()[2]);
    state().titleDraft.set("Budget renamed");
    state().commitTitle();
    clock.runUntilIdle();
    EXPECT_TRUE(shows(*host, "Budget renamed")) << "a row's new title is not taken from before";
}

TEST_F(MeetingsListPaneTest, TheRowsTextsFollowTheInterfaceLanguage) {
    testing::installAppStrings(bundle, {"en", "ru"});
    // Chosen before the view is built, so the first texts are the Russian ones.
    ASSERT_TRUE(AppLanguage::select("ru", platform::Defaults::standard()));
    meeting("2026-03-05 14-07", {.seconds = 95, .app = "zoom.us", .title = "Budget"});
    auto host = view();
    // Works the text out anew at each call, in the language chosen at that moment.
    const auto detail = [&] { return MeetingsListPane::rowDetail(state().rows.get().front(), false); };
    const std::string russian = detail();
    ASSERT_TRUE(shows(*host, russian)) << host->dump();
    ASSERT_TRUE(AppLanguage::select("en", platform::Defaults::standard()));
    // Without a difference between the two languages the final check would prove nothing.
    ASSERT_NE(detail(), russian) << "the date reads otherwise in English";
    // The query makes the list build again with the same row. A row compared by its record alone
    // would keep its Russian text.
    state().query.set("budget");
    clock.runUntilIdle();
    EXPECT_TRUE(shows(*host, detail())) << host->dump();
}

TEST_F(MeetingsListPaneTest, AClickSelectsAndTheTrashFailureStandsUnderItsRowOnly) {
    meeting("2026-03-05 14-07", {.title = "Budget"});
    meeting("2026-03-05 15-00", {.title = "Roadmap"});
    auto host = view();
    click(*host, "Budget");
    EXPECT_EQ(state().selected.get(), "2026-03-05 14-07");
    // The names have moved to the clicked row as well, so the click did more than set the id.
    EXPECT_EQ(state().namesRow, "2026-03-05 14-07");

    state().deleteFailed.set("2026-03-05 14-07");
    clock.runUntilIdle();
    auto& failed = node(*host, "meetings-delete-failed");
    auto& row = node(*host, "meetings-row-2026-03-05 14-07");
    // The message lies inside the frame of the row it belongs to.
    EXPECT_GE(failed.frame().minY(), row.frame().minY());
    EXPECT_LE(failed.frame().maxY(), row.frame().maxY());
    EXPECT_GT(failed.frame().size.height, 20) << "wraps, not truncated";
    state().deleteFailed.set(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-delete-failed"), nullptr);
}

TEST_F(MeetingsListPaneTest, TheRecordingRowShowsTheLiveMarkInsteadOfItsDetail) {
    meeting("2026-03-05 14-07", {.seconds = 95});
    // The session begins before the view opens, so the row is drawn as recording from the start.
    MeetingLiveFeed::shared().begin([](MeetingLiveFeed::Delivery) {}, root() / "2026-03-05 14-07",
                                    at(march5At1407));
    auto host = view();
    EXPECT_THAT(host->dump(), HasSubstr("\"идёт запись · ")) << "the live views' mark, with its running time";
    // The stored length of 95 seconds must not appear beside the running time.
    EXPECT_FALSE(shows(*host, MeetingTranscriber::durationText(95)));
}

// A transcript may have been written while the interface had another language. The roster
// therefore looks for the two labels in the other languages' strings and gives both sides the
// names used now.
TEST_F(MeetingsListPaneTest, TheRosterKnowsBothLabelsInOtherInterfaceLanguages) {
    testing::installAppStrings(bundle, {"en"});
    bundle.writeResource("de.lproj/Localizable.strings",
                         "\"meeting.speaker.me\" = \"Ich\";\n\"meeting.speaker.them\" = \"Gegenseite\";\n");
    // An untranslated key is no label.
    bundle.writeResource("fr.lproj/Localizable.strings",
                         "\"meeting.speaker.them\" = \"meeting.speaker.them\";\n");
    meeting("2026-03-05 14-07");
    state().reload();
    // Each turn has a time, a speaker and a text. Two speakers are the German labels, one is a
    // plain name and one is the key itself.
    std::vector<MeetingTranscript::Turn> turns{{"00:00", "Ich", "x"},
                                               {"00:01", "Gegenseite", "y"},
                                               {"00:02", "Ich", "z"},
                                               {"00:03", "Anna", "w"},
                                               {"00:04", "meeting.speaker.them", "v"}};
    auto roster = MeetingsView::speakerRoster(state().rows.get().front(), turns);
    EXPECT_EQ(roster.me, "Me");
    EXPECT_EQ(roster.them, "Other side");
    EXPECT_EQ(roster.identity("Ich").kind, MeetingSpeakers::Kind::me());
    // The German label is recognised as the other side and shown under the present English name.
    EXPECT_EQ(roster.identity("Gegenseite").name, "Other side");
    EXPECT_EQ(roster.identity("Anna").name, "Anna");
    // The French entry only repeats its key, so this speaker stays an ordinary name and is not
    // taken for the other side.
    EXPECT_EQ(roster.identity("meeting.speaker.them").name, "meeting.speaker.them");
}

} // namespace
} // namespace marlet
