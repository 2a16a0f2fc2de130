/*
 * Checks the shared cache of the system's focus: who gets a running read's result, when a reading
 * is stale and what empties the cache. The fixture puts a counting reader in front of the real
 * one, so `reads` shows how many reads were started. Applications answer with a set latency and
 * time moves only through the manual clock, which lets a test act in the middle of a read.
 */
#include "accessibility/FocusSnapshot.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class FocusSnapshotTest : public testing::AppTest {
protected:
    FocusSnapshotTest() {
        snapshot.setReader([this] {
            ++reads;
            return FocusSnapshot::readSystemFocus();
        });
    }

    // The snapshot is one shared object, so the reader set here serves whatever asks it, not just
    // the test's own calls.
    FocusSnapshot& snapshot = FocusSnapshot::shared();
    int reads = 0;
};

TEST_F(FocusSnapshotTest, RequestsDuringARunningReadShareIt) {
    auto editor = launchEditor("com.example.Notes", "Notes");
    editor.app->setAccessibilityLatency(0.125);
    std::vector<std::pair<int, bool>> calls;
    // The latency keeps the first read open while the other two requests arrive. They join it, and
    // the callbacks run in the order of the requests, all marked fresh.
    for (int i = 0; i < 3; ++i) {
        snapshot.requestCurrent([&calls, i, pid = editor.pid()](const FocusReading& reading, bool fresh) {
            EXPECT_EQ(reading.pid, pid);
            calls.emplace_back(i, fresh);
        });
    }
    clock.advance(1);
    EXPECT_EQ(reads, 1);
    EXPECT_THAT(calls, ElementsAre(Pair(0, true), Pair(1, true), Pair(2, true)));
    ASSERT_TRUE(snapshot.current());
    EXPECT_EQ(snapshot.current()->role, "AXTextField");
    EXPECT_EQ(snapshot.current()->isSecureField(), false);
}

TEST_F(FocusSnapshotTest, AnInvalidationDuringAReadDiscardsItAndReadsAgain) {
    auto editor = launchEditor("com.example.Notes", "Notes");
    editor.app->setAccessibilityLatency(0.125);
    std::vector<bool> freshness;
    snapshot.requestCurrent([&](const FocusReading&, bool fresh) { freshness.push_back(fresh); });
    clock.runUntilIdle(platform::ManualClock::Main::blocked); // the read waits for the application
    // The waiting callback still gets its reading, but marked not fresh, and the cache stays
    // empty. Each question takes 0.125 s, so a read needs 0.375 s; a second one starts by itself
    // and fills the cache after another 0.375 s.
    snapshot.invalidate();
    clock.advance(0.375); // the read's three questions: the focus, its role and its subrole
    EXPECT_THAT(freshness, ElementsAre(false));
    EXPECT_EQ(snapshot.current(), std::nullopt);
    EXPECT_TRUE(snapshot.inFlight());
    clock.advance(0.375);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(snapshot.generation(), 1u);
    ASSERT_TRUE(snapshot.current());
    EXPECT_EQ(snapshot.current()->pid, editor.pid());
}

TEST_F(FocusSnapshotTest, TheLatestReadingIsRefreshedFromHalfASecondOfAge) {
    launchEditor("com.example.Notes", "Notes");
    EXPECT_EQ(snapshot.latest(), std::nullopt); // an empty cache starts a read
    clock.runUntilIdle();
    double stored = clock.uptime();
    ASSERT_EQ(reads, 1);
    // Just below the limit the cached reading is returned and no read starts. At exactly the limit
    // it is returned too, but a refresh begins.
    clock.advanceTo(stored + 0.49);
    EXPECT_TRUE(snapshot.latest());
    EXPECT_FALSE(snapshot.inFlight());
    clock.advanceTo(stored + FocusSnapshot::freshness);
    EXPECT_EQ(snapshot.age(), FocusSnapshot::freshness);
    EXPECT_TRUE(snapshot.latest()); // still answers while its refresh runs
    EXPECT_TRUE(snapshot.inFlight());
    clock.runUntilIdle();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(snapshot.age(), 0);
}

TEST_F(FocusSnapshotTest, TheFrontmostProcessFallsBackToTheWorkspaceWhenTheReadOneQuit) {
    auto editor = launchEditor("com.example.Notes", "Notes");
    snapshot.requestCurrent();
    clock.runUntilIdle();
    EXPECT_EQ(snapshot.frontmostPID(), editor.pid());
    // The cached reading still names the process that has quit, so frontmostPID must not trust it
    // and asks the workspace instead.
    desktop.workspace().terminate(editor.pid());
    clock.runUntilIdle();
    EXPECT_EQ(snapshot.frontmostPID(), desktop.workspace().frontmostApplication()->pid);
    EXPECT_NE(snapshot.frontmostPID(), editor.pid());
}

TEST_F(FocusSnapshotTest, AnActivationEmptiesTheCacheAndReadsTheNewFocus) {
    auto notes = launchEditor("com.example.Notes", "Notes");
    // Observing starts after Notes is launched, so the activation of Vault is the only one counted
    // and the generation ends at 1.
    snapshot.startObserving();
    snapshot.requestCurrent();
    clock.runUntilIdle();
    ASSERT_EQ(snapshot.current()->pid, notes.pid());
    auto secret = launchEditor("com.example.Vault", "Vault");
    // Made secure before the clock runs, so that the read after the activation finds the field
    // already secure.
    secret.app->modify([&] { secret.field->setSecure(true); });
    clock.runUntilIdle();
    EXPECT_EQ(snapshot.generation(), 1u);
    ASSERT_TRUE(snapshot.current());
    EXPECT_EQ(snapshot.current()->pid, secret.pid());
    EXPECT_EQ(snapshot.current()->isSecureField(), true);
}

// Without a role the answer is unknown, which callers must keep apart from false: a known role
// without the secure subrole is a definite no.
TEST(FocusReadingTest, SecureFieldIsTriState) {
    EXPECT_EQ((FocusReading{.role = "AXTextField", .subrole = "AXSecureTextField"}.isSecureField()), true);
    EXPECT_EQ((FocusReading{.role = "AXTextField"}.isSecureField()), false);
    EXPECT_EQ(FocusReading{}.isSecureField(), std::nullopt);
}

} // namespace
} // namespace marlet
