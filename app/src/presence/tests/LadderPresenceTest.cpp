#include "presence/LadderPresence.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Window.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Rect;
using platform::Screen;

class LadderPresenceTest : public testing::AppTest {
protected:
    static Screen display(std::uint32_t id, std::string name, Rect frame, Rect visibleFrame) {
        Screen screen;
        screen.displayID = id;
        screen.localizedName = std::move(name);
        screen.frame = frame;
        screen.visibleFrame = visibleFrame;
        return screen;
    }
};

TEST_F(LadderPresenceTest, AScreenShowsItsMenuBarWhenItsFrameReachesAboveItsVisibleFrame) {
    const struct {
        double barHeight;
        bool shows;
    } cases[] = {{0, false}, {1, false}, {1.5, true}, {24, true}, {37, true}};
    for (const auto& c : cases) {
        const Screen screen =
            display(2, "Studio Display", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080 - c.barHeight}});
        desktop.screens().setScreens({screen});
        EXPECT_EQ(LadderPresence::screenShowsMenuBar(screen), c.shows) << c.barHeight;
    }
}

TEST_F(LadderPresenceTest, OnlyAWindowOverTheWholeStripHidesTheMenuBar) {
    const Screen main = platform::Screens::builtInDisplay();
    const Screen side = display(3, "Side", {{1512, 0}, {1920, 1080}}, {{1512, 0}, {1920, 1055}});
    desktop.screens().setScreens({main, side});
    auto app = launch("com.example.player", "Player");

    // Window bounds have their origin at the main screen's top-left corner.
    app->addWindow("window", Rect{{0, 37}, {1512, 945}});
    EXPECT_TRUE(LadderPresence::screenShowsMenuBar(main)) << "below the menu bar";
    app->addWindow("half", Rect{{0, 0}, {700, 982}});
    EXPECT_TRUE(LadderPresence::screenShowsMenuBar(main)) << "covers half the strip";

    app->addWindow("full screen on the side", Rect{{1512, -98}, {1920, 1080}});
    EXPECT_TRUE(LadderPresence::screenShowsMenuBar(main));
    EXPECT_FALSE(LadderPresence::screenShowsMenuBar(side));
    auto overlay = desktop.windows().create(
        {.frame = main.frame, .level = platform::WindowLevel::statusBar, .collectionBehavior = 0});
    overlay->orderFrontRegardless();
    EXPECT_TRUE(LadderPresence::screenShowsMenuBar(main)) << "a window at the menu bar's own level";
    app->addWindow("full screen", Rect{{0, 0}, {1512, 982}});
    EXPECT_FALSE(LadderPresence::screenShowsMenuBar(main));
}

} // namespace
} // namespace marlet
