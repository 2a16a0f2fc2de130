/*
 * Drives the menu bar, full-screen and window-list logic of LadderPresence on a simulated desktop
 * whose clock the tests move by hand. The static questions about windows rest on one shared list,
 * which the main thread answers from memory and renews in the background, so a test that opens or
 * closes a window has to let a refresh run before it asks. The later tests build a LadderPresence
 * object and let time pass or post notifications, then read the outcome from barVisible() or from
 * the log.
 */
#include "presence/LadderPresence.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Rect;
using platform::Screen;

class LadderPresenceTest : public testing::AppTest {
protected:
    // Neither auxiliary top area is set here, so a screen made by this helper has no camera
    // housing unless a test fills them in.
    static Screen display(std::uint32_t id, std::string name, Rect frame, Rect visibleFrame) {
        Screen screen;
        screen.displayID = id;
        screen.localizedName = std::move(name);
        screen.frame = frame;
        screen.visibleFrame = visibleFrame;
        return screen;
    }
    // The next main-thread question sees the windows as they are now.
    void settleWindowList() {
        // The order matters: invalidation ends the freshness of the cached list, the question
        // still returns that old list but starts the refresh, and running to idle stores the new
        // one. Without the last step the next question would see the windows from before.
        LadderPresence::invalidateWindowRects();
        LadderPresence::windowRects(clock.uptime());
        clock.runUntilIdle();
    }
    static void hideMenuBarAutomatically() {
        // ASSERT_TRUE returns from this helper alone, so after a failed write the calling test
        // still runs on.
        ASSERT_TRUE(platform::Defaults::suite(platform::Defaults::globalDomain)->set("_HIHideMenuBar", true));
    }
};

TEST_F(LadderPresenceTest, TheMenuBarIsVisibleWhenItTakesRoomAndNoFullScreenWindowCoversTheScreen) {
    const struct {
        // Height missing at the top of the visible frame, in points. The border lies between 1,
        // which counts as no bar, and 1.5, which counts as one.
        double barHeight;
        bool fullScreenWindow;
        bool visible;
    } cases[] = {{0, false, false}, {1, false, false}, {1.5, false, true}, {24, false, true},
                 {37, false, true}, {37, true, false}, {0, true, false}};
    for (const auto& c : cases) {
        const Screen screen =
            display(2, "Studio Display", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080 - c.barHeight}});
        desktop.screens().setScreens({screen});
        auto app = launch("com.example.player", "Player");
        if (c.fullScreenWindow) {
            app->addWindow("full screen", Rect{{0, 0}, {1920, 1080}});
        }
        settleWindowList();
        EXPECT_EQ(LadderPresence::isMenuBarVisible(screen), c.visible)
            << c.barHeight << " " << c.fullScreenWindow;
        // The app goes with its window, or a full-screen one would cover the screen in the next
        // row too.
        desktop.workspace().terminate(app->pid());
    }
}

TEST_F(LadderPresenceTest, AWindowCoversAScreenToWithinOnePointOnEverySide) {
    const Screen main = platform::Screens::builtInDisplay();
    // Above the main screen: its top edge lies at a negative window-server y.
    const Screen above = display(3, "Above", {{-200, 982}, {1920, 1080}}, {{-200, 982}, {1920, 1055}});
    desktop.screens().setScreens({main, above});
    // Window-server y grows downwards from the main screen's top edge, so the upper screen, at 982
    // to 2062 in desktop coordinates, spans -1080 to 0 here. The four edges are compared one by
    // one: {1, 1, 1510, 980} ends at 1511 and 981, one point short on every side, and covers. {0,
    // 2, 1512, 980} misses the top by two and does not, though its other edges fit exactly.
    const struct {
        Rect window; // window-server coordinates
        bool coversMain;
        bool coversAbove;
    } cases[] = {
        {{{0, 0}, {1512, 982}}, true, false},         {{{1, 1}, {1510, 980}}, true, false},
        {{{2, 2}, {1508, 978}}, false, false},        {{{0, 2}, {1512, 980}}, false, false},
        {{{-1, 0}, {1512, 981}}, true, false},        {{{0, 0}, {1510, 982}}, false, false},
        {{{0, 0}, {1512, 980}}, false, false},        {{{-200, -1080}, {1920, 1080}}, false, true},
        {{{-199, -1079}, {1918, 1078}}, false, true}, {{{-198, -1080}, {1920, 1080}}, false, false},
    };
    for (const auto& c : cases) {
        auto app = launch("com.example.player", "Player");
        app->addWindow("window", c.window);
        settleWindowList();
        EXPECT_EQ(LadderPresence::hasFullScreenWindow(main), c.coversMain)
            << c.window.origin.x << "," << c.window.origin.y;
        EXPECT_EQ(LadderPresence::hasFullScreenWindow(above), c.coversAbove)
            << c.window.origin.x << "," << c.window.origin.y;
        desktop.workspace().terminate(app->pid());
    }
}

TEST_F(LadderPresenceTest, OnlyWindowsOfTheOrdinaryLayerCountAsFullScreen) {
    const Screen main = platform::Screens::builtInDisplay();
    // The frame equals the screen's, so the level alone can rule this window out.
    auto overlay = desktop.windows().create(
        {.frame = main.frame, .level = platform::WindowLevel::statusBar, .collectionBehavior = 0});
    overlay->orderFrontRegardless();
    settleWindowList();
    EXPECT_FALSE(LadderPresence::hasFullScreenWindow(main));
    EXPECT_TRUE(LadderPresence::isMenuBarVisible(main));
}

TEST_F(LadderPresenceTest, TheWindowListAnswersFromMemoryFor015SecondsThenRefreshesInTheBackground) {
    auto app = launch("com.example.player", "Player");
    app->addWindow("first", Rect{{10, 10}, {100, 100}});
    const double start = clock.uptime();
    ASSERT_EQ(LadderPresence::windowRects(start).size(), 1u) << "the first question is answered at once";

    app->addWindow("second", Rect{{20, 20}, {100, 100}});
    // 0.149 s is just inside the 0.15 s; the 0.002 s added further down makes 0.151 s, just
    // outside.
    clock.advance(0.149);
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 1u) << "still fresh";
    clock.runUntilIdle();
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 1u) << "no refresh while fresh";

    clock.advance(0.002);
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 1u) << "stale, while the refresh runs";
    clock.runUntilIdle();
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 2u) << "the refresh stored the new list";

    app->addWindow("third", Rect{{30, 30}, {100, 100}});
    // No time has passed since the last refresh, so the list is still young and only the
    // invalidation can make it stale.
    LadderPresence::invalidateWindowRects();
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 2u) << "the old list after invalidation";
    clock.runUntilIdle();
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 3u) << "refreshed at once";
}

TEST_F(LadderPresenceTest, BackgroundRefreshesAreSpacedByTwiceTheDurationOfTheLastOne) {
    auto& windows = desktop.windows();
    // Times of quarters and sixteenths, which add up exactly.
    clock.advanceTo(std::ceil(clock.uptime()) + 1);
    windows.setWindowListLatency(0.25);
    const double start = clock.uptime();
    LadderPresence::windowRects(start);
    ASSERT_EQ(windows.windowListQuestions(), 1);
    // 0.25 s is more than the 0.15 s of freshness, so a question at this time starts a refresh.
    const double refreshAt = start + 0.25;
    LadderPresence::windowRects(refreshAt);
    clock.advance(0.25);
    ASSERT_EQ(windows.windowListQuestions(), 2) << "stale after 0.25 s: one refresh, taking 0.25 s";

    // That refresh counts as fetched 0.25 s after it began, and the next may start 0.25 s later.
    const struct {
        double at;
        int questions;
    } calls[] = {{refreshAt + 0.4375, 2}, {refreshAt + 0.5, 3}, {refreshAt + 0.9375, 3}, {refreshAt + 1, 4}};
    // At +0.4375 the list is 0.1875 s old, past the 0.15 s, and yet no refresh starts, because
    // twice 0.25 s have not gone by since the last one began. At +0.5 they have. The third
    // question then began at +0.5, so +0.9375 is again too early and +1 is not.
    for (const auto& call : calls) {
        LadderPresence::windowRects(call.at);
        // Gives a refresh started by this row its 0.25 s to finish before the next row asks.
        clock.advance(0.25);
        EXPECT_EQ(windows.windowListQuestions(), call.questions) << call.at - refreshAt;
    }
}

TEST_F(LadderPresenceTest, OffTheMainThreadEveryQuestionAsksTheWindowServer) {
    auto app = launch("com.example.player", "Player");
    app->addWindow("first", Rect{{10, 10}, {100, 100}});
    ASSERT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 1u);
    app->addWindow("second", Rect{{20, 20}, {100, 100}});
    std::size_t fromWorker = 0;
    platform::DispatchQueue::global().async(
        [&] { fromWorker = LadderPresence::windowRects(clock.uptime()).size(); });
    clock.runUntilIdle();
    EXPECT_EQ(fromWorker, 2u);
    // The main thread's list is still fresh, so a 2 here could only come from the worker having
    // stored its answer.
    EXPECT_EQ(LadderPresence::windowRects(clock.uptime()).size(), 1u) << "the cache was not written";
}

TEST_F(LadderPresenceTest, TheCameraHousingScreenIsTheFirstWithBothTopAreas) {
    const Screen plain = display(2, "Plain", {{-1920, 0}, {1920, 1080}}, {{-1920, 0}, {1920, 1055}});
    Screen half = display(3, "Half", {{1512, 0}, {1920, 1080}}, {{1512, 0}, {1920, 1055}});
    // Only the left area is set, and one alone must not make this a housing screen.
    half.auxiliaryTopLeftArea = Rect{{1512, 1055}, {800, 25}};
    Screen second = platform::Screens::builtInDisplay();
    // The same screen under another number, so that the result tells the first match from a later
    // one.
    second.displayID = 4;
    desktop.screens().setScreens({plain, half, platform::Screens::builtInDisplay(), second});
    ASSERT_TRUE(LadderPresence::notchScreen());
    EXPECT_EQ(LadderPresence::notchScreen()->displayID, 1u);
    desktop.screens().setScreens({plain, half});
    EXPECT_FALSE(LadderPresence::notchScreen());
}

TEST_F(LadderPresenceTest, TheBarWatchLogsEachChangeOfTheHousingScreensMenuBar) {
    LadderPresence ladder;
    auto app = launch("com.example.player", "Player");
    clock.advance(0.4);
    // Visible is also the starting state, which is why the log check below expects no line for it.
    EXPECT_TRUE(ladder.barVisible());
    app->addWindow("full screen", Rect{{0, 0}, {1512, 982}});
    clock.advance(0.8);
    EXPECT_FALSE(ladder.barVisible());
    // Two more seconds with the window in place must not repeat the line, since only a change of
    // state is logged.
    clock.advance(2);
    EXPECT_EQ(logLinesStarting("ladder: menu bar"),
              std::vector<std::string>{"ladder: menu bar hidden (fullscreen)"});
    desktop.workspace().terminate(app->pid());
    clock.advance(0.8);
    EXPECT_TRUE(ladder.barVisible());
    EXPECT_EQ(logCount("ladder: menu bar visible"), 1);
}

TEST_F(LadderPresenceTest, AnAutoHidingMenuBarIsReadFromTheGlobalDomainAndFreezesTheBarWatch) {
    EXPECT_FALSE(LadderPresence::isMenuBarAutoHidden());
    LadderPresence ladder;
    // Set before the full-screen window appears, so the watch freezes while it still says visible
    // and keeps that answer for the whole 2 s.
    hideMenuBarAutomatically();
    EXPECT_TRUE(LadderPresence::isMenuBarAutoHidden());
    auto app = launch("com.example.player", "Player");
    app->addWindow("full screen", Rect{{0, 0}, {1512, 982}});
    clock.advance(2);
    EXPECT_TRUE(ladder.barVisible());
    EXPECT_TRUE(logLinesStarting("ladder: menu bar").empty());
}

TEST_F(LadderPresenceTest, ASettledScreenChangeAndAWakeEachResetOnce) {
    LadderPresence ladder;
    // Once hidden, the presence writes this line again on a reset, which lets the test count
    // resets.
    ladder.hide();
    EXPECT_EQ(logCount(LadderPresence::offLine), 1);

    Screen moved = platform::Screens::builtInDisplay();
    moved.frame.size.width = 1800;
    desktop.screens().setScreens({moved});
    clock.runUntilIdle();
    EXPECT_EQ(logCount(LadderPresence::offLine), 2) << "a change of geometry resets at once";
    // Four notifications with unchanged geometry add one line and not four, since the reset waits
    // until they have stopped.
    for (int i = 0; i < 4; ++i) {
        desktop.screens().postParametersChanged();
    }
    clock.advance(1.5);
    EXPECT_EQ(logCount(LadderPresence::offLine), 3)
        << "a burst without a change resets once, after it settled";

    desktop.workspace().notificationCenter().post(platform::Workspace::didWake);
    clock.runUntilIdle();
    EXPECT_EQ(logCount(LadderPresence::offLine), 4);
}

TEST_F(LadderPresenceTest, AResetMakesTheWindowListStale) {
    LadderPresence ladder;
    auto app = launch("com.example.player", "Player");
    // This question stores an empty list. The clock does not move afterwards, so without the reset
    // that list would stay fresh and the new window would go unseen.
    ASSERT_TRUE(LadderPresence::windowRects(clock.uptime()).empty());
    app->addWindow("full screen", Rect{{0, 0}, {1512, 982}});
    ladder.reset();
    LadderPresence::windowRects(clock.uptime());
    clock.runUntilIdle();
    EXPECT_TRUE(LadderPresence::hasFullScreenWindow(platform::Screens::builtInDisplay()));
}

} // namespace
} // namespace marlet
