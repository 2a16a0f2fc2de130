// Where the settings window goes as it is shown, moved, fitted and as screens come and go: the
// main thread's work alone, so these stay out of the threaded run, where drawing the whole window
// is slow.
#include "audio/MicInputLevel.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "settingswindow/tests/PrefsWindowScreensFixture.hpp"

namespace marlet {
namespace {

using testing::leftScreen;
using testing::rightScreen;

class PrefsWindowPlacementTest : public testing::PrefsWindowScreensTest {};

TEST_F(PrefsWindowPlacementTest, TheFirstShowingMakesTheTitledWindowOnHomeOnThePointersScreen) {
    // Starting as an accessory makes the regular policy checked below a result of the showing and
    // not the starting state.
    desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory); // as the app runs
    show();
    const platform::Rect frame = window().frame();
    EXPECT_EQ(frame.size, (platform::Size{900, 640}));
    // Centred across, a third of the free height above the window.
    EXPECT_EQ(frame.minX(), rightScreen.visibleFrame.minX() + (1920 - 900) / 2.0);
    // The y axis points up. The visible area starts at 40 and is 1015 high, so 375 points are
    // free; a third goes above the window and two thirds, 250, below it, which puts the bottom
    // edge at 290.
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
    // Counted down from the window's top: the button spans 618 to 634, its centre is at 626, and
    // 640 less 626 gives 14.
    EXPECT_EQ(controller->v4State().chromeCenterY.get(), 14);
    platform::ui::Node& search = node(host(), "settings-search");
    EXPECT_EQ(search.parent()->parent()->parent()->frame().minY(), 4) << "the field 4 points under the top";
}

TEST_F(PrefsWindowPlacementTest, AMovedWindowKeepsItsPlaceAndOneOffEveryScreenIsCentredAgain) {
    show();
    closeWindow();
    // At x 1600 the window lies on the right screen, but away from the centred place, so a new
    // centring would show.
    const platform::Rect moved{{1600, 100}, {900, 640}};
    window().setFrame(moved);
    show();
    EXPECT_EQ(window().frame(), moved) << "the person's place";
    closeWindow();
    // No screen contains this frame, so the place cannot be kept. The pointer is moved to the left
    // screen first, to tell its centre, 306 across, from the right screen's.
    window().setFrame({{9000, 9000}, {900, 640}});
    pointAt({100, 100});
    show();
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0) << "centred on the pointer's screen";
    // Two thirds of 305 is not a whole number, hence the comparison that allows for rounding.
    EXPECT_DOUBLE_EQ(window().frame().minY(), (945 - 640) * 2.0 / 3);
}

TEST_F(PrefsWindowPlacementTest, AMinimisedWindowRestoredAfterItsScreenWentLandsOnTheVisibleScreen) {
    pointAt({100, 100});
    show();
    // The left screen is 1512 wide, so this puts the window on the right one, which is about to
    // go, while the pointer stays on the left.
    window().setFrame({{1600, 100}, {900, 640}});
    window().miniaturize();
    desktop.screens().setScreens({leftScreen});
    // Lets the screen change be handled while the window is still miniaturised; the showing after
    // it must then find a visible place.
    clock.runUntilIdle();
    show();
    EXPECT_EQ(controller->v4State().page(), V4Page::home);
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0)
        << "centred on the screen left, as off every screen";
}

TEST_F(PrefsWindowPlacementTest, AFitOfHalfAPointOrLessChangesNothingALargerOneKeepsTheTopEdge) {
    show();
    // Off by 0.4 across and exactly 0.5 down, which is the largest difference still left alone.
    window().setFrame({{100, 200}, {900.4, 640.5}});
    controller->fitToContent();
    clock.advance(1); // what a resize would animate
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 200}, {900.4, 640.5}}));
    // The width is off by only 0.3 but the height by 2. One side over the limit is enough, and
    // then both take their exact size. The top edge stays at 842: 200 + 642 before, 202 + 640
    // after.
    window().setFrame({{100, 200}, {900.3, 642}});
    controller->fitToContent();
    clock.advance(1);
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 202}, {900, 640}})) << "a shown window animates there";
    closeWindow();
    // Too small this time and changed while the window is closed, so the correction has to come
    // from the showing itself.
    window().setFrame({{100, 200}, {880, 600}});
    show();
    EXPECT_EQ(window().frame().size, (platform::Size{900, 640}))
        << "every showing fits the window to its content";
    // With the window off the screen the fit applies at once, so the clock is not advanced before
    // the check: 200 + 650 is 850, and 850 less 640 gives 210.
    window().orderOut();
    window().setFrame({{100, 200}, {902, 650}});
    controller->fitToContent();
    EXPECT_EQ(window().frame(), (platform::Rect{{100, 210}, {900, 640}})) << "the top edge stays at 850";
}

TEST_F(PrefsWindowPlacementTest, TheOwnersNewsReachesTheModelWhileTheWindowExists) {
    show();
    // Wrong values are planted in both fields, so each must have been read again after its
    // notification to pass.
    controller->state().layoutWordCount.set("stale");
    controller->state().micInputLevelAdjustable.set(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(LayoutSwitcher::wordExclusionsDidChange);
    center.post(MicInputLevel::supportDidChangeNotification);
    clock.runUntilIdle();
    EXPECT_EQ(controller->state().layoutWordCount.get(), "Words: 0 of 500.");
    EXPECT_EQ(controller->state().micInputLevelAdjustable.get(), std::nullopt)
        << "no microphone examined yet";

    // The first showing placed the window on the right screen. Taking that screen away moves it
    // without another showing, to 306 on the one left.
    desktop.screens().setScreens({leftScreen});
    clock.runUntilIdle();
    EXPECT_EQ(window().frame().minX(), (1512 - 900) / 2.0) << "the window's screen went: placed again";
}

} // namespace
} // namespace marlet
