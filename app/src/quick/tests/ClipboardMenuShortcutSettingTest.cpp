/*
 * Drives the shortcut's switch through a hosted view and the standard defaults. The test reads the
 * knob's position to learn what is shown, clicks the track to flip the value, then writes the
 * stored key directly to check that the view follows it.
 */
#include "quick/ClipboardMenuShortcutSetting.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settings/kit/tests/V4KitTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class ClipboardMenuShortcutSettingTest : public testing::V4KitTest {
protected:
    // The knob's distance from the track's leading edge: 2 off, 18 on.
    static double knob(ui::HostingWindow& host) {
        host.layoutIfNeeded();
        return all(host, "circle").front()->frame().minX() -
               all(host, "capsule(continuous)").front()->frame().minX();
    }
    // The exact comparisons with 2 and 18 need a knob that has stopped moving, so this advances
    // the clock past its slide.
    static void settle(platform::ManualClock& clock) { clock.advance(0.3); }
};

TEST_F(ClipboardMenuShortcutSettingTest, TheSwitchShowsTheStoredValueAndWritesTheOther) {
    auto host = show(ClipboardMenuShortcutSetting{light}, {{0, 0}, {640, 64}});
    settle(clock);
    EXPECT_EQ(knob(*host), 18) << "on when nothing is stored";
    const std::string dump = host->dump();
    EXPECT_NE(dump.find("Меню буфера · ⌃⌥V"), std::string::npos);
    EXPECT_NE(dump.find("Открывает историю и закреплённые фрагменты"), std::string::npos);

    const auto track = all(*host, "capsule(continuous)").front()->frame();
    // The click goes through the desktop's input events, which take screen coordinates, so the
    // middle of the track is converted from the view's own.
    desktop.inputEvents().click(
        host->screenPoint({track.minX() + track.size.width / 2, track.minY() + track.size.height / 2}));
    clock.runUntilIdle();
    EXPECT_EQ(platform::Defaults::standard().boolValue(ClipboardManager::menuShortcutEnabledKey), false);
    EXPECT_FALSE(ClipboardManager::isMenuShortcutEnabled());
    settle(clock);
    EXPECT_EQ(knob(*host), 2);

    (void)platform::Defaults::standard().set(ClipboardManager::menuShortcutEnabledKey, true);
    clock.runUntilIdle();
    settle(clock);
    EXPECT_EQ(knob(*host), 18) << "a value written elsewhere shows at once";
}

} // namespace
} // namespace marlet
