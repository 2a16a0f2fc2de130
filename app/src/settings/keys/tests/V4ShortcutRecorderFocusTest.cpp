/*
 * Drives the recording focus directly, with plain strings as the names of listeners, and checks
 * its owner together with the order of its on and off marks. A claim ends the current recording,
 * then asks the condition, then marks on. `begin` skips the first two steps, `release` acts only
 * for the owner, and `stop` acts for whoever listens.
 */
#include "settings/keys/V4ShortcutRecorderFocus.hpp"

#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

// The focus with every mark of the recording flag written down.
class V4ShortcutRecorderFocusTest : public marlet::testing::PlatformTest {
protected:
    std::vector<bool> marks;
    V4ShortcutRecorderFocus focus{{[this](bool active) { marks.push_back(active); }}};
    static bool yes() { return true; }
};

} // namespace

TEST_F(V4ShortcutRecorderFocusTest, AClaimEndsTheListenerFirstAndAFalseConditionLeavesNobody) {
    focus.claim("A", yes);
    EXPECT_EQ(focus.owner(), "A");
    focus.claim("B", yes);
    EXPECT_EQ(focus.owner(), "B");
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true})) << "A ends before B starts";

    marks.clear();
    bool asked = false;
    focus.claim("C", [&] {
        asked = true;
        EXPECT_EQ(focus.owner(), std::nullopt) << "the condition is asked after B ended";
        return false;
    });
    // Without this check the expectation inside the condition would pass unnoticed if the
    // condition were never called.
    EXPECT_TRUE(asked);
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_EQ(marks, std::vector<bool>{false});

    marks.clear();
    focus.claim("C", [] { return false; });
    EXPECT_TRUE(marks.empty()) << "nobody listened, so nothing ended";
}

TEST_F(V4ShortcutRecorderFocusTest, OnlyTheListenerEndsItsRecordingAndClaimingItAgainRestartsIt) {
    focus.release("A");
    focus.stop();
    EXPECT_TRUE(marks.empty()) << "nothing runs, nothing ends";
    focus.claim("A", yes);
    focus.release("B");
    EXPECT_EQ(focus.owner(), "A") << "B does not listen";
    focus.claim("A", yes);
    EXPECT_EQ(focus.owner(), "A");
    // Claiming again under the same name is not ignored: it marks off and on, just as a change of
    // listener does.
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true})) << "restarted";
    focus.release("A");
    EXPECT_EQ(focus.owner(), std::nullopt);
    focus.claim("A", yes);
    focus.stop();
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(V4ShortcutRecorderFocusTest, BeginTakesOverWithoutEndingOrAsking) {
    focus.claim("A", yes);
    focus.begin("B");
    EXPECT_EQ(focus.owner(), "B");
    // No false stands between the two marks, which shows that A was replaced and not ended.
    EXPECT_EQ(marks, (std::vector<bool>{true, true})) << "marked on again, though it already was";
}

TEST_F(V4ShortcutRecorderFocusTest, TheAppsFocusPausesTheShortcutsWhileOneListens) {
    V4ShortcutRecorderFocus& shared = V4ShortcutRecorderFocus::shared();
    EXPECT_EQ(&shared, &V4ShortcutRecorderFocus::shared());
    shared.claim("A", yes);
    EXPECT_TRUE(ShortcutRecorderSession::isActive());
    // The shared focus outlives this test, so the recording must be stopped here or the flag would
    // stay up for later tests.
    shared.stop();
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
}
