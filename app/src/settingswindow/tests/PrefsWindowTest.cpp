#include "settingswindow/PrefsWindow.hpp"

#include "audio/MicInputLevel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settings/kit/tests/MicTestProbes.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "stats/MonthlyStats.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using ::testing::ElementsAre;

platform::Screen screen(std::uint32_t id, platform::Rect frame, platform::Rect visible) {
    platform::Screen made;
    made.displayID = id;
    made.frame = frame;
    made.visibleFrame = visible;
    return made;
}

// Two screens side by side; the second one, on the right, is the pointer's.
const platform::Screen leftScreen = screen(1, {{0, 0}, {1512, 982}}, {{0, 0}, {1512, 945}});
const platform::Screen rightScreen = screen(2, {{1512, 0}, {1920, 1080}}, {{1512, 40}, {1920, 1015}});

class PrefsWindowControllerTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowControllerTest() {
        desktop.screens().setScreens({leftScreen, rightScreen});
        pointAt({2000, 500});
    }
    // The pointer at a point in the bottom-left screen coordinates the frames use.
    void pointAt(platform::Point point) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(point));
        clock.runUntilIdle();
    }
    void show(std::optional<V4Page> page = std::nullopt) {
        controller->show(page);
        clock.runUntilIdle();
    }
    void closeWindow() {
        window().performClose();
        clock.runUntilIdle();
    }
    void postStatisticsChange() {
        platform::NotificationCenter::defaultCenter().post(MonthlyStats::didChangeNotification);
        clock.runUntilIdle();
    }
};

TEST_F(PrefsWindowControllerTest, TheFirstShowingMakesTheTitledWindowOnHomeOnThePointersScreen) {
    desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory); // as the app runs
    show();
    const platform::Rect frame = window().frame();
    EXPECT_EQ(frame.size, (platform::Size{900, 640}));
    // Centred across, a third of the free height above the window.
    EXPECT_EQ(frame.minX(), rightScreen.visibleFrame.minX() + (1920 - 900) / 2.0);
    EXPECT_DOUBLE_EQ(frame.minY(), 40 + (1015 - 640) * 2.0 / 3);
    EXPECT_EQ(window().title(), "Settings");
    EXPECT_EQ(window().chromeDump(),
              "style=titled,closable,miniaturizable,fullSizeContentView toolbar=\"settings-title-strip\" "
              "toolbarStyle=unifiedCompact separator=none transparent titleHidden close=(7, 618, 14, 16) "
              "miniaturize=(27, 618, 14, 16) zoom=hidden");
    EXPECT_NE(window().collectionBehavior() & platform::CollectionBehavior::fullScreenNone, 0u);
    EXPECT_TRUE(window().isKey());
    EXPECT_TRUE(desktop.application().isActive());
    EXPECT_EQ(desktop.application().activationPolicy(), platform::ActivationPolicy::regular)
        << "the Dock icon";
    EXPECT_EQ(controller->v4State().page(), V4Page::home);
    EXPECT_FALSE(controller->v4State().navExpanded());
    // The title strip lines up with the miniaturise button: 27 + 14 + 15, and 640 − 626.
    EXPECT_EQ(controller->v4State().chromeLeading.get(), 56);
    EXPECT_EQ(controller->v4State().chromeCenterY.get(), 14);
    platform::ui::Node& search = node(host(), "settings-search");
    EXPECT_EQ(search.parent()->parent()->parent()->frame().minY(), 4) << "the field 4 points under the top";
}

TEST_F(PrefsWindowControllerTest, AShowingDecidesThePageByWhatIsAskedAndWhetherTheWindowIsMinimised) {
    enum class Before { closed, open, minimised };
    struct Case {
        Before before;
        std::optional<V4Page> asked;
        V4Page shown;
        bool searchCleared;
    };
    const Case cases[] = {
        {Before::closed, std::nullopt, V4Page::home, true},
        {Before::closed, V4Page::home, V4Page::home, true},
        {Before::closed, V4Page::words, V4Page::words, true},
        {Before::open, std::nullopt, V4Page::home, true},
        {Before::open, V4Page::home, V4Page::home, true},
        {Before::open, V4Page::words, V4Page::words, true},
        {Before::minimised, std::nullopt, V4Page::dictation, false},
        {Before::minimised, V4Page::home, V4Page::dictation, false},
        {Before::minimised, V4Page::words, V4Page::words, true},
    };
    for (const Case& c : cases) {
        show(V4Page::dictation);
        controller->v4State().setQuery("mic");
        if (c.before == Before::closed) {
            closeWindow();
        } else if (c.before == Before::minimised) {
            window().miniaturize();
        }
        show(c.asked);
        const std::string name = std::to_string(static_cast<int>(c.before)) + " " +
                                 (c.asked ? std::string(rawValue(*c.asked)) : std::string("none"));
        EXPECT_EQ(controller->v4State().page(), c.shown) << name;
        EXPECT_EQ(controller->v4State().query().empty(), c.searchCleared) << name;
        EXPECT_TRUE(window().isVisible()) << name;
        EXPECT_FALSE(window().isMiniaturized()) << name;
    }
}

TEST_F(PrefsWindowControllerTest, AMovedWindowKeepsItsPlaceAndOneOffEveryScreenIsCentredAgain) {
    show();
    closeWindow();
    const platform::Rect moved{{1600, 100}, {900, 640}};
    window().setFrame(moved);
    show();
    EXPECT_EQ(window().frame(), moved) << "the person's place";
    closeWindow();
    window().setFrame({{9000, 9000}, {900, 640}});
    pointAt({100, 100});
    show();
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0) << "centred on the pointer's screen";
    EXPECT_DOUBLE_EQ(window().frame().minY(), (945 - 640) * 2.0 / 3);
}

TEST_F(PrefsWindowControllerTest, AMinimisedWindowRestoredAfterItsScreenWentLandsOnTheVisibleScreen) {
    pointAt({100, 100});
    show();
    window().setFrame({{1600, 100}, {900, 640}});
    window().miniaturize();
    desktop.screens().setScreens({leftScreen});
    clock.runUntilIdle();
    show();
    EXPECT_EQ(controller->v4State().page(), V4Page::home);
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0)
        << "centred on the screen left, as off every screen";
}

TEST_F(PrefsWindowControllerTest, AFitOfHalfAPointOrLessChangesNothingALargerOneKeepsTheTopEdge) {
    show();
    window().setFrame({{100, 200}, {900.4, 640.5}});
    controller->fitToContent();
    clock.advance(1); // what a resize would animate
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 200}, {900.4, 640.5}}));
    window().setFrame({{100, 200}, {900.3, 642}});
    controller->fitToContent();
    clock.advance(1);
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 202}, {900, 640}})) << "a shown window animates there";
    closeWindow();
    window().setFrame({{100, 200}, {880, 600}});
    show();
    EXPECT_EQ(window().frame().size, (platform::Size{900, 640}))
        << "every showing fits the window to its content";
    window().orderOut();
    window().setFrame({{100, 200}, {902, 650}});
    controller->fitToContent();
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 210}, {900, 640}})) << "the top edge stays at 850";
}

TEST_F(PrefsWindowControllerTest, StatisticsChangesRebuildThePageOnceEveryTwoSecondsAndNeverWhileHidden) {
    show();
    const std::int64_t before = controller->state().statsRevision.get();
    for (int i = 0; i < 5; ++i) {
        postStatisticsChange();
        clock.advance(0.3);
    }
    EXPECT_EQ(controller->state().statsRevision.get(), before) << "not yet";
    clock.advance(0.6);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1);
    postStatisticsChange();
    closeWindow();
    clock.advance(2.5);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1) << "hidden when the refresh came";
    postStatisticsChange();
    clock.advance(2.5);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1) << "hidden when the change came";
}

TEST_F(PrefsWindowControllerTest, TheMeterIsVisibleOnlyOnAShownUncoveredDictationPage) {
    EXPECT_FALSE(controller->isMeterVisible()) << "no window yet";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        bool visible;
    };
    auto& windows = desktop.windows();
    const Case cases[] = {
        {"shown", [] {}, [] {}, true},
        {"another page", [&] { controller->v4State().setPage(V4Page::words); },
         [&] { controller->v4State().setPage(V4Page::dictation); }, false},
        {"miniaturised", [&] { window().miniaturize(); }, [&] { window().deminiaturize(); }, false},
        {"covered", [&] { windows.setCovered(controller->host()->sharedWindow(), true); },
         [&] { windows.setCovered(controller->host()->sharedWindow(), false); }, false},
        {"another Space", [&] { windows.switchToSpace(2); }, [&] { windows.switchToSpace(1); }, false},
        {"the app hidden", [&] { desktop.application().hide(); }, [&] { desktop.application().unhide(); },
         false},
    };
    show(V4Page::dictation);
    for (const Case& c : cases) {
        c.arrange();
        clock.runUntilIdle();
        EXPECT_EQ(controller->isMeterVisible(), c.visible) << c.name;
        c.undo();
        clock.runUntilIdle();
        EXPECT_TRUE(controller->isMeterVisible()) << "after " << c.name;
    }
}

TEST_F(PrefsWindowControllerTest, ClosingLetsGoOfWhatListensAndTheNextShowingReusesEverything) {
    show(V4Page::dictation);
    platform::ui::HostingWindow* made = controller->host().get();
    testing::MicTestProbes world(clock);
    auto meter = V4MicTest::make(world.probes());
    meter->start(true);
    ASSERT_TRUE(meter->isVisible());
    EXPECT_TRUE(static_cast<bool>(clipboard.onChange));
    controller->state().codexLoginState.set(CodexLoginState::signingIn);
    const std::string generation = controller->codexLoginGeneration();
    controller->v4State().setQuery("mic");

    closeWindow();
    EXPECT_FALSE(meter->isVisible()) << "the meter stopped";
    EXPECT_THAT(closing, ElementsAre("model question", "shortcut recorder"));
    EXPECT_FALSE(static_cast<bool>(clipboard.onChange));
    EXPECT_EQ(controller->state().codexLoginState.get(), CodexLoginState::signedOut);
    EXPECT_NE(controller->codexLoginGeneration(), generation) << "a late Codex answer is dropped";
    EXPECT_EQ(desktop.application().activationPolicy(), platform::ActivationPolicy::accessory);

    clipboard.replaceItems({{"ID-1", "copied while closed", clock.now(), false}});
    EXPECT_TRUE(controller->state().clipboardItems.get().empty()) << "nothing reaches the model while closed";
    show(V4Page::dictation);
    EXPECT_EQ(controller->host().get(), made) << "the same window";
    EXPECT_EQ(controller->state().clipboardItems.get().size(), 1u) << "read again at the showing";
    clipboard.replaceItems({});
    EXPECT_TRUE(controller->state().clipboardItems.get().empty()) << "and followed again";
}

TEST_F(PrefsWindowControllerTest, TheOwnersNewsReachesTheModelWhileTheWindowExists) {
    show();
    controller->state().layoutWordCount.set("stale");
    controller->state().micInputLevelAdjustable.set(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(LayoutSwitcher::wordExclusionsDidChange);
    center.post(MicInputLevel::supportDidChangeNotification);
    clock.runUntilIdle();
    EXPECT_EQ(controller->state().layoutWordCount.get(), "Words: 0 of 500.");
    EXPECT_EQ(controller->state().micInputLevelAdjustable.get(), std::nullopt)
        << "no microphone examined yet";

    desktop.screens().setScreens({leftScreen});
    clock.runUntilIdle();
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0) << "the window's screen went: placed again";
}

TEST_F(PrefsWindowControllerTest, TheEntryPointsOpenTheirPagesWithWhatTheyReveal) {
    controller->state().statsMonth.set(platform::Date{});
    const std::int64_t revision = controller->state().statsRevision.get();
    controller->openStatistics();
    EXPECT_EQ(controller->v4State().page(), V4Page::stats);
    EXPECT_EQ(controller->state().statsMonth.get(), clock.now());
    EXPECT_EQ(controller->state().statsRevision.get(), revision + 1);
    controller->openClipboardHistory();
    EXPECT_EQ(controller->v4State().page(), V4Page::history);
    EXPECT_EQ(controller->v4State().historyTab.get(), "clipboard");
    controller->openLearnedCorrections();
    EXPECT_EQ(controller->v4State().page(), V4Page::words);
    EXPECT_TRUE(controller->v4State().revealCorrections.get());
    window().orderOut();
    desktop.application().activate();
    EXPECT_FALSE(controller->isVisible());
    controller->bringToFront();
    EXPECT_TRUE(window().isKey());
}

} // namespace
} // namespace marlet
