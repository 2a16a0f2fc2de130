/*
 * Checks how participants' names are read from a call window and stored with the meeting. Text is
 * cut into parts by lineParts(), each part is judged by cleanName(), and names() keeps the
 * accepted ones in order without repeats. collect() does the whole job in the background: it finds
 * the call app, takes a snapshot of its window, reads the names and writes them to the meeting's
 * record, leaving one log line that the tests wait for.
 */
#include "meetings/MeetingParticipants.hpp"

#include "meetings/store/MeetingMeta.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/ProcessTaps.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "screenreply/WindowOCR.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

TEST(MeetingParticipantsTest, APartIsANameOnlyWhenItLooksLikeOne) {
    struct Case {
        std::string part;
        std::optional<std::string> name;
    };
    // A trailing role in brackets is cut, but one that marks the person themself rejects the part.
    // Each word needs a capital, digits of any script are refused, four words are too many, and
    // the length runs from 2 to 40 characters. Button labels such as "Mute" are refused although
    // they are capitalised like names.
    const std::vector<Case> cases = {
        {"Anna Petrova (Host)", "Anna Petrova"},
        {"  Иван Сидоров,  ", "Иван Сидоров"},
        {"Ivan (me)", std::nullopt},
        {"Мария (Вы)", std::nullopt},
        {"Mute", std::nullopt},
        {"Stop Video", std::nullopt},
        {"Participants (3)", std::nullopt},
        {"10:45 Anna", std::nullopt},
        {"Анна ١٢", std::nullopt},
        {"Anna Maria Von Trapp", std::nullopt},
        {"Anna petrova", std::nullopt},
        {"A", std::nullopt},
        {"Ab", "Ab"},
        {std::string(41, 'A'), std::nullopt},
        {std::string(40, 'A'), std::string(40, 'A')},
        {"Anna@Corp", std::nullopt},
        {"Https://Meet", std::nullopt},
        {"Zoom Anna", "Zoom Anna"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingParticipants::cleanName(c.part), c.name) << c.part;
    }
}

TEST(MeetingParticipantsTest, TheNamesOfAWindowComeInOrderOnceEach) {
    // A separator next to a tab, or a tab at the end, leaves no empty part behind.
    EXPECT_THAT(MeetingParticipants::lineParts(" Anna Petrova • Ivan Sidorov |\tOlga · Maria\t"),
                ElementsAre("Anna Petrova", "Ivan Sidorov", "Olga", "Maria"));
    // Repeats are matched whatever their case, so "IVAN SIDOROV" adds nothing after "Ivan
    // Sidorov".
    EXPECT_THAT(
        MeetingParticipants::names("Participants (3)\n\nAnna Petrova • Ivan Sidorov | Olga\nMute   Stop "
                                   "Video\nivan sidorov\nIVAN SIDOROV\nIvan (me)\n"),
        ElementsAre("Anna Petrova", "Ivan Sidorov", "Olga"));
}

class MeetingParticipantsCollectTest : public testing::AppTest {
protected:
    // A call in the frontmost Zoom window whose text names two people.
    void callWindow() {
        platform::ui::WindowCaptureDrawer::install();
        desktop.permissions().setScreenCaptureGranted(true);
        // The app is set up as running and playing sound, under the same process id in both
        // places, so that it can be recognised as the call app.
        auto zoom = launch("us.zoom.xos", "zoom.us");
        platform.shared<platform::Audio>().processTaps().addProcess(
            {.pid = zoom->pid(), .parent = 1, .bundleID = "us.zoom.xos", .runningOutput = true});
        auto window = zoom->addWindow("Zoom Meeting", platform::Rect{{0, 0}, {900, 600}});
        zoom->modify([&] {
            auto names = platform::AXNode::make("AXStaticText");
            names->set("AXValue", platform::AXValue(std::string("Anna Petrova | Ivan Sidorov")));
            names->setFrame(platform::Rect{{40, 60}, {820, 30}});
            window->addChild(names);
        });
    }
    // The line of a collection whose snapshot has been read.
    static std::optional<std::string> collected() {
        // Failures are logged with a warning sign, so both forms are searched, and a warning is
        // returned in preference to a plain line. nullopt means the collection has not finished,
        // which lets the tests poll this.
        auto lines = logLinesStarting("meeting/names:");
        auto warned = logLinesStarting("⚠ meeting/names:");
        lines.insert(lines.end(), warned.begin(), warned.end());
        return lines.empty() ? std::nullopt : std::optional(lines.back());
    }
};

TEST_F(MeetingParticipantsCollectTest, EachFailureEndsTheCollectionWithOneLine) {
    const MeetingStore::Folder folder{MeetingStore::rootPath() / "2026-01-01_10-00"};
    // No call app is running yet, so this collection ends before any snapshot. The second one
    // finds Zoom but has no permission for the screen.
    MeetingParticipants::collect(folder);
    const int zoom = launch("us.zoom.xos", "zoom.us")->pid();
    platform.shared<platform::Audio>().processTaps().addProcess(
        {.pid = zoom, .parent = 1, .bundleID = "us.zoom.xos", .runningOutput = true});
    MeetingParticipants::collect(folder);
    clock.runUntilIdle();
    EXPECT_THAT(
        logLinesStarting("meeting/names:"),
        ElementsAre("meeting/names: call app not recognized - no snapshot",
                    "meeting/names: window snapshot failed - " +
                        WindowOCR::Failure{WindowOCR::FailureKind::noPermission, ""}.errorDescription()));
}

TEST_F(MeetingParticipantsCollectTest, NamesReadAfterTheStopMovedTheFolderLandInItsRecord) {
    callWindow();
    const auto folder = MeetingStore::create(clock.now(), std::nullopt);
    MeetingParticipants::collect(folder);
    // The stop renames the folder while the snapshot is still being read, so the collection holds
    // a path that no longer exists and has to find the record at its new place.
    const auto moved = MeetingStore::finish(folder, "Zoom");
    // Without a real move the rest of the test would prove nothing.
    ASSERT_NE(moved, folder);
    ASSERT_TRUE(testing::runMainUntil([] { return collected().has_value(); }, 600));
    EXPECT_EQ(collected(), "meeting/names: from the call window - Anna Petrova, Ivan Sidorov");
    EXPECT_EQ(MeetingStore::readMeta(moved)->nameCandidates,
              (std::vector<std::string>{"Anna Petrova", "Ivan Sidorov"}));
}

TEST_F(MeetingParticipantsCollectTest, NamesWithNoRecordToTakeThemSaySo) {
    callWindow();
    // Just a path: no folder or record is created there, so the two names are read but have
    // nowhere to go.
    const MeetingStore::Folder gone{MeetingStore::rootPath() / "2026-01-01 10-00"};
    MeetingParticipants::collect(gone);
    ASSERT_TRUE(testing::runMainUntil([] { return collected().has_value(); }, 600));
    EXPECT_EQ(collected(),
              "⚠ meeting/names: «2026-01-01 10-00» has no record to take 2 names from the call window - not "
              "written");
}

} // namespace
} // namespace marlet
