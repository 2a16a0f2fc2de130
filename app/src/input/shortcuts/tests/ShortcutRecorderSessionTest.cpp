/*
 * Tests two questions about the keyboard: when a change of the recording flag calls the registered
 * key sync, and which windows count as owning the keyboard. Ownership is tried first on plain
 * facts, then on windows of the test desktop, where the clock runs until idle after each window
 * change.
 */
#include "input/shortcuts/ShortcutRecorderSession.hpp"

#include "input/MarletKeyboardOwner.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {
class ShortcutRecorderSessionTest : public marlet::testing::PlatformTest {};
class MarletKeyboardOwnerWindowsTest : public marlet::testing::DesktopTest {};
} // namespace

TEST_F(ShortcutRecorderSessionTest, OnlyAChangeHandsTheEarlyCaptureItsKeysAgain) {
    std::vector<bool> synced;
    // The callback reads the flag itself, so the list shows both how often it ran and what it saw.
    // Setting false, true, true, false leaves {true, false}: the first and third calls change
    // nothing.
    ShortcutRecorderSession::setKeySync([&] { synced.push_back(ShortcutRecorderSession::isActive()); });
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    setShortcutRecordingActive(false);
    setShortcutRecordingActive(true);
    setShortcutRecordingActive(true);
    setShortcutRecordingActive(false);
    EXPECT_EQ(synced, (std::vector<bool>{true, false})) << "the keys are handed over after the flag changed";
}

TEST(MarletKeyboardOwnerTest, OnlyAKeyNonActivatingPanelOwnsTheKeyboard) {
    using Facts = MarletKeyboardOwner::WindowFacts;
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboard({}));
    // Each window here has one of the two facts. They must hold for the same window, not be spread
    // over two.
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboard({Facts{true, false}, Facts{false, true}}));
    EXPECT_TRUE(MarletKeyboardOwner::ownsKeyboard({Facts{false, true}, Facts{true, true}}));
}

TEST_F(MarletKeyboardOwnerWindowsTest, TheAppsOwnWindowsAreAskedWhenNoRegisteredPanelIsKey) {
    desktop.application().activate();
    auto window = desktop.windows().create({.title = "Settings", .frame = {{100, 100}, {300, 200}}});
    window->makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboardNow()) << "an ordinary key window does not own it";
    auto panel = desktop.windows().create(
        {.title = "Recorder", .frame = {{100, 100}, {300, 200}}, .panel = true, .nonactivating = true});
    panel->orderFront();
    clock.runUntilIdle();
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboardNow()) << "a panel that is not key does not either";
    panel->makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_TRUE(MarletKeyboardOwner::ownsKeyboardNow());
    EXPECT_TRUE(MarletKeyboardOwner::ownsKeyboardNow({panel}));
    // The panel is still key here, so a list that is passed in is judged without falling back on
    // it.
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboardNow({window}));
}
