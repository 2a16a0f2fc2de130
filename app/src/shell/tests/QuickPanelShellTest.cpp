/*
 * Checks two links between the shell and the quick panel: the keep-awake facts follow what
 * StayAwake stores, and a right click in a hover zone opens the status menu instead of the panel.
 */
#include "platform/desktop/Desktop.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelState.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"
#include "stayawake/StayAwake.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using KeepAwakeFacts = QuickPanelState::KeepAwakeFacts;

class QuickPanelShellTest : public testing::ShellTest {};

TEST_F(QuickPanelShellTest, ThePanelReadsKeepAwakeAsTheShellKeepsIt) {
    // The hours are compared with StayAwake::hours() itself, so this holds for whatever default is
    // set there.
    EXPECT_EQ(KeepAwakeFacts::live(), (KeepAwakeFacts{.menuButton = false,
                                                      .lidClosed = false,
                                                      .status = KeepAwakeFacts::Status::off,
                                                      .until = 0,
                                                      .hours = StayAwake::hours()}));
    StayAwake::setMenuButtonEnabled(true);
    StayAwake::setLidClosedEnabled(true);
    StayAwake::setHours(4);
    StayAwake::setUntil(1900000000);
    // live() is read again because the facts are a snapshot taken at the call, and the setters
    // above come after the first one.
    const auto facts = KeepAwakeFacts::live();
    EXPECT_TRUE(facts.menuButton);
    EXPECT_TRUE(facts.lidClosed);
    EXPECT_EQ(facts.hours, 4);
    EXPECT_EQ(facts.until, 1900000000);
    EXPECT_EQ(facts.status, KeepAwakeFacts::Status::enabledButOff)
        << "switched on, but nothing holds the Mac awake";
}

TEST_F(QuickPanelShellTest, ARightClickInAHoverZonePopsUpTheStatusMenu) {
    auto& state = AppState::shared();
    // The menu is built before the click, since it is what the click has to pop up.
    state.buildStatusMenu(false);
    auto& controller = QuickPanelController::shared();
    controller.installHoverZones(DropPlacement::top);
    // Only the growth by one counts, so menus opened earlier do not matter.
    const int before = desktop.menus().menusOpened();
    desktop.inputEvents().click(desktop.screens().flipped({756, 975}), platform::MouseButton::right);
    clock.runUntilIdle();
    EXPECT_EQ(desktop.menus().menusOpened(), before + 1);
    EXPECT_FALSE(controller.isOpen());
    // The controller is shared, so the zones are taken down again here.
    controller.removeHoverZones();
}

} // namespace
} // namespace marlet
