/*
 * Checks how RuntimePeerGuard finds other running copies of the app that tap key events, and what
 * it does about them. Launches, foreign taps and the manual clock feed its scans; the results show
 * in the log, in MarletRuntimeSafety's peer flag and in a warning row of the status menu. The last
 * test drives the RuntimePeerTracker by itself, without guard or clock.
 */
#include "shell/RuntimePeerGuard.hpp"

#include "common/MarletRuntimeSafety.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class RuntimePeerGuardTest : public testing::ShellTest {
protected:
    RuntimePeerGuard& guard = RuntimePeerGuard::shared();

    // The status menu has to exist before the guard finds anything, because row() reads its
    // warning row.
    RuntimePeerGuardTest() { AppState::shared().buildStatusMenu(false); }

    // A copy of the app whose key tap the system lists; `tapNow` false installs it later.
    std::shared_ptr<platform::StandInApp> copy(std::string bundleIdentifier, std::string name) {
        auto app = launch(std::move(bundleIdentifier), std::move(name));
        tap(app);
        return app;
    }
    // A tap of keyUp alone is enough to make a copy a peer; other tests use keyDown for the same
    // purpose.
    void tap(const std::shared_ptr<platform::StandInApp>& app) {
        desktop.inputEvents().installForeignTap(app->pid(),
                                                platform::eventMaskBit(platform::EventType::keyUp), true);
    }
    static std::shared_ptr<const platform::MenuItem> row() {
        return AppState::shared().warningRow(AppState::WarningRow::runtimePeer);
    }
    // Builds the text the log uses for one peer, such as "Marlet Dev [com.marlet.dev, pid 501]".
    static std::string peer(const std::shared_ptr<platform::StandInApp>& app, std::string_view name,
                            std::string_view bundle) {
        return std::string(name) + " [" + std::string(bundle) + ", pid " + std::to_string(app->pid()) + "]";
    }
};

TEST_F(RuntimePeerGuardTest, OnlyThisCopyRunning) {
    // Two key taps that must not count: one of this very process, and below one of an app with an
    // unrelated bundle identifier.
    desktop.inputEvents().installForeignTap(::getpid(), platform::eventMaskBit(platform::EventType::keyDown),
                                            true);
    auto stranger = launch("com.example.keys", "Key Tool");
    tap(stranger);
    guard.start();
    clock.advance(2);
    EXPECT_TRUE(logLines().empty());
    EXPECT_FALSE(MarletRuntimeSafety::peerRuntimeActive());
    EXPECT_TRUE(row()->isHidden());
    EXPECT_EQ(guard.menuTitle(), std::nullopt);
}

TEST_F(RuntimePeerGuardTest, APeerPausesNewGlobalInputUntilTheLastOneExits) {
    guard.start();
    auto dev = copy("com.marlet.dev", "Marlet Dev");
    clock.runUntilIdle();
    EXPECT_THAT(logLines(), ElementsAre("warning: another Marlet runtime appeared: " +
                                        peer(dev, "Marlet Dev", "com.marlet.dev") +
                                        ". New global-input work is paused; active work is not interrupted"));
    EXPECT_TRUE(MarletRuntimeSafety::peerRuntimeActive());
    EXPECT_FALSE(row()->isHidden());
    EXPECT_EQ(row()->title(), "Another Marlet copy is running (Marlet Dev) - input features are paused");

    // Two at once: one line, sorted; the menu lists each name once.
    auto shipped = launch("com.marlet", "Marlet");
    auto local = launch("com.marlet.local", "Marlet");
    // The taps go in the reverse of the order expected in the log line, so that line cannot simply
    // follow the order of the taps. Both are in place before the next rescan, which therefore
    // reports them together and leaves out the peer already known.
    tap(local);
    tap(shipped);
    clock.advance(RuntimePeerGuard::rescanInterval);
    EXPECT_EQ(logLines().back(),
              "warning: another Marlet runtime appeared: " + peer(shipped, "Marlet", "com.marlet") + ", " +
                  peer(local, "Marlet", "com.marlet.local") +
                  ". New global-input work is paused; active work is not interrupted");
    EXPECT_EQ(row()->title(),
              "Another Marlet copy is running (Marlet, Marlet Dev) - input features are paused");

    // Two of three peers end. The row's title shrinks, but the pause stays and no line is logged,
    // so the count remains 2 until the last one exits.
    desktop.workspace().terminate(dev->pid());
    desktop.workspace().terminate(local->pid());
    clock.runUntilIdle();
    EXPECT_EQ(row()->title(), "Another Marlet copy is running (Marlet) - input features are paused");
    EXPECT_EQ(logLines().size(), 2u);
    desktop.workspace().terminate(shipped->pid());
    clock.runUntilIdle();
    EXPECT_EQ(logLines().back(), "Marlet runtime peer exited; global-input work resumed");
    EXPECT_FALSE(MarletRuntimeSafety::peerRuntimeActive());
    EXPECT_TRUE(row()->isHidden());
}

// A copy that installs its tap right after it launched is seen by the second scan 0.35 s later; a
// peer that turns its tap off stays a peer while it runs.
TEST_F(RuntimePeerGuardTest, TheLaunchIsScannedTwiceAndAPeerStaysUntilItsProcessEnds) {
    guard.start();
    auto dev = launch("com.marlet.dev", "Marlet Dev");
    clock.runUntilIdle();
    auto keys = desktop.inputEvents().installForeignTap(
        dev->pid(), platform::eventMaskBit(platform::EventType::keyDown), true);
    clock.advance(RuntimePeerGuard::launchRescanDelay);
    EXPECT_EQ(logLinesStarting("warning: another Marlet runtime appeared").size(), 1u);
    // Switching the tap off must neither drop the peer nor log an exit, so the single warning
    // stays the only line.
    keys->setEnabled(false);
    clock.advance(2);
    EXPECT_TRUE(guard.hasPeers());
    EXPECT_EQ(logLines().size(), 1u);
}

// The guard looks again every half second for as long as it runs, and only a tap of key events
// makes a copy a peer.
TEST_F(RuntimePeerGuardTest, ACopyThatTapsKeysLongAfterItsLaunchIsSeenAtTheNextRescan) {
    guard.start();
    auto dev = launch("com.marlet.dev", "Marlet Dev");
    desktop.inputEvents().installForeignTap(dev->pid(),
                                            platform::eventMaskBit(platform::EventType::mouseMoved), true);
    clock.advance(2);
    EXPECT_FALSE(guard.hasPeers()) << "a tap of the mouse alone";
    tap(dev);
    // Just after the rescan at 2 s: seen at the next one, half a second later, and not before.
    clock.advance(0.4375);
    EXPECT_FALSE(guard.hasPeers());
    // 0.4375 and 0.0625 are exact binary fractions, so they add up to exactly 0.5 and the clock
    // lands on the rescan at 2.5 s, not just short of it.
    clock.advance(0.0625);
    EXPECT_TRUE(guard.hasPeers());
}

TEST_F(RuntimePeerGuardTest, AStoppedGuardScansOnlyWhenAskedAndStartsAfresh) {
    guard.start();
    // A second start must not add a second round of scans: the one stop that follows has to end
    // them all.
    guard.start();
    guard.stop();
    EXPECT_FALSE(guard.isRunning());
    auto dev = copy("com.marlet.dev", "Marlet Dev");
    clock.advance(2);
    EXPECT_FALSE(guard.hasPeers());
    // Opening the status menu scans once even while the guard is stopped, and brings the warning
    // row up to date.
    AppState::shared().menuWillOpen(*AppState::shared().statusMenu());
    EXPECT_TRUE(guard.hasPeers());
    EXPECT_FALSE(row()->isHidden());
    guard.start();
    EXPECT_TRUE(guard.isRunning());
    // The peer was found while the guard was stopped; after the new start its exit must still be
    // noticed.
    desktop.workspace().terminate(dev->pid());
    clock.runUntilIdle();
    EXPECT_FALSE(guard.hasPeers());
}

TEST_F(RuntimePeerGuardTest, TheTrackerKeepsOnlyCopiesWithATapAndReportsNewOnesOnce) {
    RuntimePeerTracker tracker;
    RuntimePeerObservation dev{501, "com.marlet.dev", "Marlet Dev", true};
    RuntimePeerObservation renamed{501, "com.marlet.dev", "Marlet Dev 2", true};
    RuntimePeerObservation stranger{502, "com.example.keys", "Key Tool", true};
    RuntimePeerObservation tapless{503, "com.marlet", "Marlet", false};
    // Of the three, 502 falls out for its bundle identifier and 503 for having no tap. The result
    // holds the newly found process IDs only.
    EXPECT_EQ(tracker.observe({dev, stranger, tapless}), (std::set<std::int32_t>{501}));
    // Process 501 is already known, so nothing new is returned, yet its stored name is replaced by
    // the later one.
    EXPECT_TRUE(tracker.observe({renamed}).empty());
    EXPECT_THAT(tracker.displayNames(), ElementsAre("Marlet Dev 2"));
    EXPECT_TRUE(tracker.remove(501));
    // The result tells whether a peer was removed, so a second removal of the same process gives
    // false.
    EXPECT_FALSE(tracker.remove(501));
    // Unlike observe, the constructor keeps what it is given, so 503 stays although it has no tap.
    EXPECT_EQ(RuntimePeerTracker({dev, tapless}).processIDs(), (std::set<std::int32_t>{501, 503}));
}

} // namespace
} // namespace marlet
