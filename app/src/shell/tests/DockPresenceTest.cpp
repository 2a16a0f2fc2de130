#include "common/DockPresence.hpp"

#include "common/WindowVisibility.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::ActivationPolicy;
using ::testing::ElementsAre;

class DockPresenceTest : public testing::ShellTest {
protected:
    DockPresenceTest() { application().setActivationPolicy(ActivationPolicy::accessory); }

    platform::Application& application() { return desktop.application(); }
    // The defaults give an ordinary window; panel and level make the floating kind. The window is
    // ordered front at once, because creating it alone does not show it.
    std::shared_ptr<platform::Window> open(std::string title, bool panel = false,
                                           int level = platform::WindowLevel::normal) {
        auto window = desktop.windows().create({.title = std::move(title), .panel = panel, .level = level});
        window->orderFront();
        return window;
    }
    // Closes the way those windows do: the refresh runs from their close handler.
    void close(const std::shared_ptr<platform::Window>& window) {
        // The window is still open when the refresh is asked for, so it is passed along to be left
        // out of the count. Without that, the last window would keep the icon by counting itself.
        DockPresence::refresh(window.get());
        window->close();
        clock.runUntilIdle();
    }
};

TEST_F(DockPresenceTest, TheIconStaysWhileAnotherRegularWindowIsOpen) {
    auto settings = open("Settings");
    auto meetings = open("Meetings");
    DockPresence::showIcon();
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::regular);
    close(settings);
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::regular);
    // The only window left is now in the Dock, and it must still hold the icon.
    meetings->miniaturize();
    DockPresence::refresh();
    clock.runUntilIdle();
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::regular);
    // The policy was regular throughout, so the refreshes changed nothing and no line is written.
    EXPECT_TRUE(logLinesStarting("dock: ").empty());
}

// The last regular window closes while a floating panel shows on another Space: the icon goes and
// the panel is brought back where the person is.
TEST_F(DockPresenceTest, TheLastRegularWindowTakesTheIconAndBringsBackFloatingWindows) {
    auto panel = open("Result", true, platform::WindowLevel::floating);
    // The panel stays behind on the first Space while Settings opens on the second, so the refresh
    // has something to bring back.
    desktop.windows().switchToSpace(2);
    auto settings = open("Settings");
    DockPresence::showIcon();
    close(settings);
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::accessory);
    EXPECT_TRUE(panel->isOnActiveSpace());
    EXPECT_THAT(logLinesStarting("dock: "),
                ElementsAre("dock: icon removed - regular windows no; floating windows 1, restored 1"));
}

// Panels never count as ordinary windows, whatever their level; a minimised window does.
TEST_F(DockPresenceTest, OnlyAnOrdinaryWindowBringsTheIconBack) {
    auto panel = desktop.windows().create({.title = "Panel", .panel = true});
    panel->orderFront();
    // Not a panel, yet it cannot become main, so it does not count as an ordinary window either.
    auto unfocusable = desktop.windows().create({.title = "Badge", .canBecomeMain = false});
    unfocusable->orderFront();
    DockPresence::refresh();
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::accessory);

    auto settings = open("Settings");
    settings->miniaturize();
    DockPresence::refresh();
    clock.runUntilIdle();
    EXPECT_EQ(application().activationPolicy(), ActivationPolicy::regular);
    // Unlike the first test, the policy goes from accessory to regular here, so a line is written.
    EXPECT_THAT(logLinesStarting("dock: "),
                ElementsAre("dock: icon stays - regular windows yes; floating windows 0, restored 0"));
}

TEST_F(DockPresenceTest, AProbeReportsWhetherItsWindowCanBeSeen) {
    std::vector<bool> seen;
    auto probe = WindowVisibility::ProbeView::make([&](bool visible) { seen.push_back(visible); });
    auto window = open("Settings");
    probe->movedToWindow(window);
    clock.runUntilIdle();
    // Attaching to a window on screen gives exactly one report.
    EXPECT_THAT(seen, ElementsAre(true));

    window->miniaturize();
    clock.runUntilIdle();
    ASSERT_FALSE(seen.empty());
    // From here to the covered window only the latest report is checked, so repeats on the way
    // would not fail the test.
    EXPECT_FALSE(seen.back());
    window->deminiaturize();
    clock.runUntilIdle();
    EXPECT_TRUE(seen.back());
    // The window is open and not minimised, but wholly covered it counts as unseen.
    desktop.windows().setCovered(window, true);
    clock.runUntilIdle();
    EXPECT_FALSE(seen.back());

    // A new callback replaces the old; another window's changes and a released probe report nothing.
    std::vector<bool> later;
    probe->update({[&](bool visible) { later.push_back(visible); }});
    auto other = open("Meetings");
    probe->movedToWindow(other);
    clock.runUntilIdle();
    EXPECT_THAT(later, ElementsAre(true));
    // Taken after the callback was replaced. It must not grow, even when the first window closes.
    auto size = seen.size();
    window->close();
    // Leaving a window with no new one to go to reports false, the second and last entry in later.
    probe->movedToWindow(nullptr);
    clock.runUntilIdle();
    EXPECT_THAT(later, ElementsAre(true, false));
    // other is minimised only after the probe is gone, so a report now would come from an observer
    // left behind.
    probe.reset();
    other->miniaturize();
    clock.runUntilIdle();
    EXPECT_EQ(later.size(), 2u);
    EXPECT_EQ(seen.size(), size);
}

} // namespace
} // namespace marlet
