/*
 * Tests the orb that follows the pointer while dictating, from the placement and script text to
 * the live panel with its web page. The fixture writes the page into a test bundle, hooks the orb
 * to a recording flag and moves a simulated pointer. After show, the tests advance the clock so
 * that the page loads and tracking ticks run, then inspect the panel frame and the scripts sent to
 * the page. The simulated web view can answer a script late, with a failure or not at all, which
 * lets the tests control when the next call may go out.
 */
#include "presence/CursorDictationOrb.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::Rect;
using platform::WebScriptAnswer;

TEST(CursorDictationOrbPlacementTest, ThePanelStaysInsideTheScreenUnderThePointer) {
    const Rect wide{{0, 0}, {1440, 900}};
    const Rect second{{1440, -200}, {1920, 1080}};
    // The panel's centre goes 27 right of the pointer and 15 below it, and the 96-point square is
    // then pushed back inside the screen. A pointer at x 1439 would give 1418, which is cut to
    // 1440 - 96 = 1344. The second screen starts at 1440, -200, so its limits must include its
    // origin. On a screen smaller than the panel the lower left corner wins.
    struct Case {
        platform::Point pointer;
        Rect screen;
        platform::Point origin;
    } cases[] = {
        {{700, 450}, wide, {700 + 27 - 48, 450 - 15 - 48}},
        {{1439, 450}, wide, {1344, 450 - 15 - 48}},
        {{1, 450}, wide, {0, 450 - 15 - 48}},
        {{700, 899}, wide, {700 + 27 - 48, 804}},
        {{700, 2}, wide, {700 + 27 - 48, 0}},
        {{3359, -199}, second, {3264, -200}},
        {{1441, 700}, second, {1440, 700 - 15 - 48}},
        {{2000, 879}, second, {2000 + 27 - 48, 880 - 96}},
        {{10, 10}, Rect{{0, 0}, {50, 50}}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CursorDictationOrbPlacement::frame(c.pointer, c.screen), (Rect{c.origin, {96, 96}}))
            << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(CursorDictationOrbViewTest, TheScriptCarriesTheModeTheClampedLevelAndReduceMotion) {
    // Finite levels are clamped to 0 and 1, but infinity becomes 0.0 like a NaN, not 1.0. The
    // level 0.37 has to print in short form, not with the extra digits a float gains when widened
    // to double.
    struct Case {
        CursorOrbMode mode;
        float level;
        bool reduce;
        const char* script;
    } cases[] = {
        {CursorOrbMode::dictation, 0.5f, false, "window.updateCursorOrb('listening', 0.5, false)"},
        {CursorOrbMode::dictation, 0.37f, true, "window.updateCursorOrb('listening', 0.37, true)"},
        {CursorOrbMode::command, 1.5f, false, "window.updateCursorOrb('ask', 1.0, false)"},
        {CursorOrbMode::command, -0.2f, false, "window.updateCursorOrb('ask', 0.0, false)"},
        {CursorOrbMode::recognizing, std::numeric_limits<float>::quiet_NaN(), false,
         "window.updateCursorOrb('thinking', 0.0, false)"},
        {CursorOrbMode::dictation, std::numeric_limits<float>::infinity(), false,
         "window.updateCursorOrb('listening', 0.0, false)"},
        {CursorOrbMode::dictation, 1.0f, false, "window.updateCursorOrb('listening', 1.0, false)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CursorDictationOrbView::script(c.mode, c.level, c.reduce), c.script);
    }
}

TEST(CursorDictationOrbViewTest, OnlyThePageItselfMayBeNavigatedTo) {
    const std::optional<std::string> page =
        "file:///Applications/Marlet.app/Contents/Resources/cursor-orb/index.html";
    // URLs are compared after normalising, so the spelling with "./" is still the page, while a
    // neighbour in the same folder is refused.
    struct Case {
        std::optional<std::string> page;
        std::string url;
        bool allowed;
    } cases[] = {
        {page, *page, true},
        {page, "file:///Applications/Marlet.app/Contents/Resources/cursor-orb/./index.html", true},
        {page, "file:///Applications/Marlet.app/Contents/Resources/cursor-orb/other.html", false},
        {page, "https://example.com/cursor-orb/index.html", false},
        {page, "cursor-orb/index.html", false},
        // Without the page's own URL nothing may load, not even another URL that cannot be formed.
        {std::nullopt, "https://example.com/", false},
        {std::nullopt, "about:blank", false},
        {std::nullopt, *page, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CursorDictationOrbView::allowsNavigation(c.page, c.url), c.allowed) << c.url;
    }
}

class CursorDictationOrbTest : public testing::InstalledAppTest {
protected:
    CursorDictationOrbTest() {
        (void)platform::Defaults::standard().set(CursorDictationOrb::settingKey, true);
        bundle.writeResource("cursor-orb/index.html", "<canvas></canvas>");
        orb.setHooks(
            {.recordingActive = [this] { return recording; }, .hideQuickActionBar = [this] { ++barHides; }});
        // The tests state pointer positions from the bottom left, like the panel frames, and flip
        // them for the input events.
        desktop.inputEvents().moveMouse(desktop.screens().flipped({700, 450}));
    }
    std::vector<std::string> scripts() const {
        auto view = orb.view();
        // The web view goes away when its content process ends or the orb has faded out; the list
        // is then empty, so counts taken before and after a reload do not add up.
        return view && view->webView() ? view->webView()->scripts() : std::vector<std::string>{};
    }

    bool recording = true;
    int barHides = 0;
    // Declared last and so destroyed first, which keeps the flag and the counter that its hooks
    // use alive for as long as the orb.
    CursorDictationOrb orb;
};

TEST_F(CursorDictationOrbTest, AListeningOrbFollowsThePointerAndSendsOneCallAtATime) {
    orb.show(CursorOrbMode::dictation);
    EXPECT_EQ(barHides, 1);
    ASSERT_TRUE(orb.panel());
    EXPECT_TRUE(orb.panel()->isVisible());
    EXPECT_TRUE(orb.panel()->ignoresMouseEvents());
    EXPECT_EQ(orb.panel()->frame(), (Rect{{700 + 27 - 48, 450 - 15 - 48}, {96, 96}}));
    ASSERT_TRUE(orb.view()->webView());
    const auto webView = orb.view()->webView();
    EXPECT_FALSE(webView->drawsBackground());
    EXPECT_FALSE(webView->persistentDataStore());
    // The page stays invisible until it has loaded; the resting opacity is checked after the clock
    // has moved.
    EXPECT_EQ(webView->alphaValue(), 0);
    clock.advance(0.2);
    EXPECT_EQ(logCount(CursorDictationOrbView::loadedLine), 1);
    ASSERT_FALSE(scripts().empty());
    for (const auto& script : scripts()) {
        EXPECT_EQ(script, "window.updateCursorOrb('listening', 0.0, false)");
    }
    EXPECT_DOUBLE_EQ(webView->alphaValue(), CursorDictationOrbView::restingOpacity);

    desktop.inputEvents().moveMouse(desktop.screens().flipped({1500, 100}));
    clock.advance(0.05);
    // The pointer at 1500 would put the panel at 1479, so it is held at the right edge of the
    // 1512-point screen.
    EXPECT_EQ(orb.panel()->frame().origin, (platform::Point{1512 - 96, 100 - 15 - 48}));

    // The next answer takes 0.5 seconds. After 0.4 only that one call has gone out, and at 0.6 the
    // answer is in and sending has resumed.
    webView->answerNextScripts({{WebScriptAnswer::Kind::success, 0.5}});
    const auto before = scripts().size();
    clock.advance(0.4);
    EXPECT_EQ(scripts().size(), before + 1);
    clock.advance(0.2);
    EXPECT_GT(scripts().size(), before + 2);

    webView->answerNextScripts({{WebScriptAnswer::Kind::never}});
    // Lets the call that will get no answer go out before the scripts are counted; from then on it
    // blocks the rest.
    clock.advance(0.1);
    const auto stuck = scripts().size();
    clock.advance(1);
    EXPECT_EQ(scripts().size(), stuck);
    EXPECT_TRUE(orb.view()->isInFlight());
}

TEST_F(CursorDictationOrbTest, AFailedCallLeavesThePageUnreadyUntilItLoadsAgain) {
    orb.show(CursorOrbMode::command);
    clock.advance(0.1);
    orb.view()->webView()->answerNextScripts({{WebScriptAnswer::Kind::failure}});
    clock.advance(0.1);
    const auto sent = scripts().size();
    EXPECT_FALSE(orb.view()->isReady());
    clock.advance(1);
    EXPECT_EQ(scripts().size(), sent);

    orb.view()->webView()->terminateContentProcess();
    EXPECT_FALSE(orb.view()->webView());
    // Ending the content process drops the web view, and the orb has to fade out completely before
    // show loads a new page that is ready for calls.
    orb.hide();
    clock.advance(0.3);
    orb.show(CursorOrbMode::command);
    clock.advance(0.2);
    EXPECT_FALSE(scripts().empty());
    EXPECT_EQ(scripts().back(), "window.updateCursorOrb('ask', 0.0, false)");
}

TEST_F(CursorDictationOrbTest, AShowWithinTheFadeKeepsThePageAndALaterOneLoadsItAgain) {
    orb.show(CursorOrbMode::dictation);
    clock.advance(0.1);
    const auto page = orb.view()->webView();
    orb.hide();
    // At 0.27 seconds the fade is still running, so show cancels it and keeps the same web view.
    // In the second round 0.02 more completes it, and the panel, the page and the tracking all go.
    clock.advance(0.27);
    orb.show(CursorOrbMode::dictation);
    clock.advance(0.1);
    EXPECT_EQ(orb.view()->webView(), page);
    EXPECT_TRUE(orb.panel()->isVisible());

    orb.hide();
    clock.advance(0.27);
    EXPECT_TRUE(orb.panel()->isVisible());
    clock.advance(0.02);
    EXPECT_FALSE(orb.panel()->isVisible());
    EXPECT_FALSE(orb.view()->webView());
    EXPECT_FALSE(orb.isTracking());
}

TEST_F(CursorDictationOrbTest, TheSettingAndTheRecordingFlagDecideWhetherItShows) {
    (void)platform::Defaults::standard().set(CursorDictationOrb::settingKey, false);
    orb.show(CursorOrbMode::dictation);
    // The mode is remembered although the setting keeps the panel from being made, which is what
    // lets refresh bring the orb up once the setting is on. After hide there is no mode left, so
    // refresh shows nothing.
    EXPECT_EQ(orb.shownMode(), CursorOrbMode::dictation);
    EXPECT_FALSE(orb.panel());
    (void)platform::Defaults::standard().set(CursorDictationOrb::settingKey, true);
    orb.refresh();
    EXPECT_TRUE(orb.isVisible());
    orb.hide();
    orb.refresh();
    EXPECT_FALSE(orb.isVisible());

    orb.show(CursorOrbMode::recognizing);
    recording = false;
    // Recognizing goes on after recording has ended, so the cleared flag must not hide it, whereas
    // a dictation orb is refused and its mode cleared.
    clock.advance(0.1);
    EXPECT_TRUE(orb.isVisible());
    orb.show(CursorOrbMode::dictation);
    EXPECT_FALSE(orb.isVisible());
    EXPECT_EQ(orb.shownMode(), std::nullopt);
    EXPECT_FALSE(orb.isTracking());

    recording = true;
    orb.show(CursorOrbMode::dictation);
    (void)platform::Defaults::standard().set(CursorDictationOrb::settingKey, false);
    // No call is made to the orb here; it notices the changed setting by itself while tracking.
    clock.advance(0.05);
    EXPECT_FALSE(orb.isVisible());
}

TEST_F(CursorDictationOrbTest, WithoutThePageThePanelStillFollowsAndNavigationsElsewhereAreCancelled) {
    // Removes the page the fixture has just written, so the panel has to work with an empty view.
    std::filesystem::remove(bundle.resources() / "cursor-orb/index.html");
    orb.show(CursorOrbMode::dictation);
    EXPECT_FALSE(orb.view()->webView());
    desktop.inputEvents().moveMouse(desktop.screens().flipped({300, 300}));
    clock.advance(0.05);
    EXPECT_EQ(orb.panel()->frame().origin, (platform::Point{300 + 27 - 48, 300 - 15 - 48}));
    orb.hide();
    clock.advance(0.3);

    bundle.writeResource("cursor-orb/index.html", "<canvas></canvas>");
    // The missing page is not remembered: once the file is back, the next show after a complete
    // fade loads it.
    orb.show(CursorOrbMode::dictation);
    clock.advance(0.1);
    const auto webView = orb.view()->webView();
    ASSERT_TRUE(webView);
    EXPECT_FALSE(webView->navigate("https://example.com/"));
    EXPECT_FALSE(webView->navigate("file://" + (bundle.resources() / "cursor-orb/other.html").string()));
    EXPECT_TRUE(webView->navigate(*CursorDictationOrbView::pageURL()));
}

} // namespace
} // namespace marlet
