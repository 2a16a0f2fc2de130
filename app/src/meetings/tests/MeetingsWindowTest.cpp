/*
 * Drives the meetings window through its shared controller on the fixture's simulated desktop and
 * manual clock, and checks frames, selection state, log lines and files on disk. A test usually
 * makes meeting folders first, calls show, then reads the controller's state at once or lets the
 * clock run before it looks for rows. Delayed work happens only when a test moves the clock, so
 * the place of each advance or runUntilIdle call is part of what is tested.
 */
#include "meetings/MeetingsWindow.hpp"

#include "meetings/window/tests/MeetingsViewFixture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Kind = MeetingNotes::Kind;

class MeetingsWindowTest : public testing::MeetingsViewTest {
protected:
    MeetingsWindow& controller() { return MeetingsWindow::shared(); }
    platform::Window& window() { return controller().window()->window(); }
    std::vector<std::string> checks() { return logLinesStarting("meetings/window:"); }
};

TEST_F(MeetingsWindowTest, TheFirstWindowIsCentredAt940By580AndALaterOneTakesTheSavedFrame) {
    controller().show();
    auto screen = desktop.screens().mainScreen()->visibleFrame;
    platform::Rect frame = window().frame();
    EXPECT_EQ(frame.size, (platform::Size{940, 580}));
    // 470 and 290 are half of 940 by 580, so these two lines compare the window's centre with the
    // centre of the visible screen area.
    EXPECT_DOUBLE_EQ(frame.minX() + 470, screen.minX() + screen.size.width / 2);
    EXPECT_DOUBLE_EQ(frame.minY() + 290, screen.minY() + screen.size.height / 2);
    EXPECT_EQ(window().collectionBehavior(), 258u);
    // The five bits set in 0x800F are the five styles that the dump below spells out.
    EXPECT_EQ(window().styleMask(), 0x800Fu);
    EXPECT_EQ(
        window().chromeDump(),
        "style=titled,closable,miniaturizable,resizable,fullSizeContentView toolbarStyle=automatic "
        "separator=automatic transparent titleHidden close=(7, 558, 14, 16) miniaturize=(27, 558, 14, 16) "
        "zoom=(47, 558, 14, 16)")
        << "the title bar lies over the content, without its title";
    EXPECT_EQ(window().title(), "Встречи");

    window().liveResize({{120, 90}, {1000, 640}});
    // A controller of its own has no window yet, so the frame it opens with can come only from
    // what the resize above stored.
    MeetingsWindow later; // as after a relaunch
    later.show();
    EXPECT_EQ(later.window()->window().frame(), (platform::Rect{{120, 90}, {1000, 640}}));
}

TEST_F(MeetingsWindowTest, AFolderIsShownEvenWhenShortOnItsTabWithTheSearchCleared) {
    auto quick = meeting("2026-03-05 14-07 quick", {.seconds = 3});
    document(quick, MeetingStore::transcriptFileName, "t");
    document(quick, MeetingStore::notesFileName, "n");
    document(meeting("2026-03-05 15-00", {.title = "Roadmap"}), MeetingStore::notesFileName, "n");
    // The search matches only the other meeting, so the quick one could not be listed if show left
    // the query alone.
    controller().state().query.set("roadmap");

    controller().show(quick, Kind::notes);
    auto& st = controller().state();
    // The state is read before the clock runs, so show itself must set query, selection and tab;
    // only the row lookup waits for idle.
    EXPECT_EQ(st.query.get(), "");
    EXPECT_EQ(st.selected.get(), "2026-03-05 14-07 quick");
    EXPECT_EQ(st.kind.get(), Kind::notes);
    clock.runUntilIdle();
    EXPECT_NE(controller().window()->find("meetings-row-2026-03-05 14-07 quick"), nullptr);

    // Without a folder the selection, search and tab stay; the short one is no longer kept listed.
    st.selected.set("2026-03-05 15-00");
    st.kind.set(Kind::notes);
    st.query.set("road");
    controller().show();
    EXPECT_EQ(st.revealed, std::nullopt);
    EXPECT_EQ(st.selected.get(), "2026-03-05 15-00");
    EXPECT_EQ(st.query.get(), "road");
    EXPECT_EQ(st.kind.get(), Kind::notes);
    // With the search emptied, the row can be missing only because the meeting is short, not
    // because "road" fails to match it.
    st.query.set("");
    clock.runUntilIdle();
    EXPECT_EQ(controller().window()->find("meetings-row-2026-03-05 14-07 quick"), nullptr);
}

TEST_F(MeetingsWindowTest, ShowingBringsTheDockIconAndTheCheckLogsTheWindowShown) {
    // Starting as an accessory makes the regular policy below a result of show and not of the
    // initial state.
    ASSERT_TRUE(desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory));
    controller().show();
    EXPECT_EQ(desktop.application().activationPolicy(), platform::ActivationPolicy::regular);
    EXPECT_TRUE(window().isKey());
    // 0.39 and 0.01 add up to 0.4 seconds: nothing may be logged before that moment, and the one
    // line must be there once it is reached.
    clock.advance(0.39);
    EXPECT_THAT(checks(), IsEmpty());
    clock.advance(0.01);
    EXPECT_THAT(checks(),
                ElementsAre("meetings/window: shown · visible=true activeSpace=true key=true appActive=true policy=0"));
}

TEST_F(MeetingsWindowTest, AWindowLeftOnAnotherSpaceIsNotShownAndOrderedFrontOnce) {
    controller().show();
    controller().show();
    // Both showings happen before the clock moves, so their two checks are still pending when the
    // space changes. The first check finds the window elsewhere and brings it over, and the second
    // then finds it in place.
    desktop.windows().switchToSpace(2);
    clock.advance(0.4);
    auto lines = checks();
    // An assertion that stops the test, because the lines are indexed right after it.
    ASSERT_EQ(lines.size(), 2u) << "one check per showing";
    // The prefix stops at "key=", which leaves the values after it open; only visibility and space
    // are fixed here.
    EXPECT_THAT(lines[0], StartsWith("meetings/window: NOT shown (visible=true activeSpace=false key="));
    EXPECT_THAT(lines[0], EndsWith(") → retry: visible=true activeSpace=true"));
    EXPECT_THAT(lines[1], StartsWith("meetings/window: shown · visible=true activeSpace=true"));
    EXPECT_TRUE(window().isOnActiveSpace());
    clock.advance(5);
    EXPECT_EQ(checks().size(), 2u) << "no second retry";
}

TEST_F(MeetingsWindowTest, ShowingAgainFromAnotherSpaceBringsTheWindowThere) {
    controller().show();
    desktop.windows().switchToSpace(2);
    EXPECT_FALSE(window().isOnActiveSpace());
    // The clock is not advanced after this call, so the window must move during show itself and
    // not through the delayed check.
    controller().show();
    EXPECT_TRUE(window().isOnActiveSpace());
    EXPECT_TRUE(window().isVisible());
}

TEST_F(MeetingsWindowTest, LeavingTheWindowStoresTheNameTypedAndClosingDropsTheDockIcon) {
    auto folder = meeting("2026-03-05 14-07");
    controller().show(folder, std::nullopt);
    auto& st = controller().state();
    st.otherName.set("Anna");
    // Another window coming up is what makes the meetings window store the typed name; the file is
    // read with no clock run in between.
    auto other = show(platform::ui::View(), {{0, 0}, {100, 100}});
    EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, "Anna");

    controller().window()->window().makeKeyAndOrderFront();
    st.otherName.set("Boris");
    // The rename is begun and typed but never confirmed, so closing has to store the title draft
    // as well as the second name.
    st.beginRename(*st.selectedRow());
    st.titleDraft.set("Weekly");
    // The other window goes first, so the meetings window is the last of the two to close before
    // the dock policy is checked.
    other->window().close();
    window().performClose();
    clock.runUntilIdle();
    auto meta = MeetingStore::readMeta(folder);
    EXPECT_EQ(meta->otherName, "Boris");
    EXPECT_EQ(meta->ownerTitle, "Weekly");
    EXPECT_EQ(desktop.application().activationPolicy(), platform::ActivationPolicy::accessory);

    // Closed, not gone: it opens again.
    controller().show();
    EXPECT_TRUE(window().isVisible());
}

// Every file under the store with its size, time and content.
std::vector<std::string> storeSnapshot(const std::filesystem::path& root) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string line = entry.path().string();
        // Directories add just their path, so a new or removed empty folder still changes the
        // snapshot.
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The time is kept in raw clock ticks, so rewriting a file with the same bytes can
            // show up as well.
            line += " " + std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                    std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries.push_back(line);
    }
    // Directory iteration has no fixed order, and two snapshots could differ without this sort
    // even if nothing changed.
    std::ranges::sort(entries);
    return entries;
}

TEST_F(MeetingsWindowTest, BadFoldersAreListedAndOpenedWithoutAnythingWritten) {
    auto bare = root() / "2026-03-05 10-00 bare";
    // Made directly and not through meeting(), this folder holds nothing but the audio file
    // written next, so its row has to fall back on the folder name.
    std::filesystem::create_directories(bare);
    writeAudio(bare / MeetingStore::micFileName, 640000);
    auto garbled = meeting("2026-03-05 11-00 garbled", {.title = "Garbled"});
    // The bytes are not valid UTF-8: 0xFF and 0xFE never occur in it, and 0xC3 opens a sequence
    // that does not continue.
    document(garbled, MeetingStore::transcriptFileName, std::string("\xff\xfe not text \xc3"));
    auto voices = meeting("2026-03-05 12-00 voices", {.voices = {{"SPEAKER_00", 30}, {"SPEAKER_01", 20}}});
    writeAudio(voices.micURL(), 640000);
    meeting("2026-03-05 13-00 unknown", {.app = "NoSuchApp"});
    meeting("2026-03-05 14-00 escape", {.app = "../x"});
    // Taken after all the set-up writes and before the first show, so any difference at the end
    // comes from listing, selecting or closing.
    const auto before = storeSnapshot(root());

    controller().show();
    clock.runUntilIdle();
    auto& host = *controller().window();
    EXPECT_NE(host.findText("2026-03-05 10-00 bare"), nullptr) << "titled by its folder name" << host.dump();
    EXPECT_NE(host.findText("нет расшифровки"), nullptr);
    EXPECT_NE(host.findText("NoSuchApp"), nullptr);
    EXPECT_NE(host.findText("../x"), nullptr);
    for (const char* id : {"2026-03-05 10-00 bare", "2026-03-05 11-00 garbled", "2026-03-05 12-00 voices",
                           "2026-03-05 13-00 unknown", "2026-03-05 14-00 escape"}) {
        click(host, std::string("meetings-row-") + id);
        EXPECT_EQ(controller().state().selected.get(), id);
        // The text stays empty for the garbled transcript too, just as for the folders that have
        // none.
        EXPECT_EQ(controller().state().currentText(), "") << id;
    }
    window().performClose();
    clock.runUntilIdle();
    // Compared after closing, since closing is a moment when the window stores pending edits; here
    // there are none to store.
    EXPECT_EQ(storeSnapshot(root()), before);
}

} // namespace
} // namespace marlet
