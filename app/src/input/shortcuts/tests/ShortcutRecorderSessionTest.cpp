#include "input/shortcuts/ShortcutRecorderSession.hpp"

#include "input/MarletKeyboardOwner.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {
class ShortcutRecorderSessionTest : public marlet::testing::PlatformTest {};
} // namespace

TEST_F(ShortcutRecorderSessionTest, OnlyAChangeHandsTheEarlyCaptureItsKeysAgain) {
    std::vector<bool> synced;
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
    EXPECT_FALSE(MarletKeyboardOwner::ownsKeyboard({Facts{true, false}, Facts{false, true}}));
    EXPECT_TRUE(MarletKeyboardOwner::ownsKeyboard({Facts{false, true}, Facts{true, true}}));
}
