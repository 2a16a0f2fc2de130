/*
 * Drives the launched app through lowering the speakers for a dictation press and checks how the
 * original 62 % comes back when the run ends early. One fixture presses the key in a single run
 * and quits with terminate(); the other chains runs in one home, so the lease an ended run leaves
 * on disk is what the next launch has to settle. The tests judge by the speakers' volume, the
 * lease on disk and the log lines. How far the clock advances after the press decides which phase
 * the quit or crash meets: 0.01 s leaves the lowering unconfirmed, one second leaves it applied.
 */
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/tests/DuckingTest.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/Scenario.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Ducking = testing::Ducking;
using Lines = std::vector<std::string>;

// The launched app with ducking on and the speakers at 62 %; the leases ducking writes are noted.
class AudioDuckingShellTest : public testing::ShellTest {
protected:
    void SetUp() override {
        DictationAudioDuckingPreferences::setEnabled(true);
        Ducking::setVolume(0.62f);
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        clock.advance(1.0); // the event taps settle
        // Taken after the settling second, so that the notes count from the press: "@0" is the
        // press itself.
        start = clock.now().unix();
        auto effects = DictationAudioDucking::Effects::live();
        // The live effects stay in use and the rename alone is wrapped. This has to be in place
        // before the key goes down, or the "prepared" lease would go unnoted.
        effects.store.atomicRename =
            Ducking::notingLeases(effects.store.atomicRename, leases, start, noFailure);
        DictationAudioDucking::useEffects(std::move(effects));
        // The key is pressed and not released, so each test starts with it held.
        ASSERT_TRUE(scenario.run("launch texteditor\ndown rightcmd\n").ok());
    }

    static Lines duckingLines() { return logLinesStarting("audio ducking"); }

    Lines leases;
    const bool noFailure = false;
    double start = 0; // wall time of the press
    platform::Audio& audio = platform.shared<platform::Audio>();
    testing::Scenario scenario{desktop, clock};
};

TEST_F(AudioDuckingShellTest, QuittingWithTheKeyHeldRestoresTheVolumeBeforeTheProcessEnds) {
    clock.advance(1);
    ASSERT_EQ(Ducking::leaseOnDisk()->phase, AudioDuckingLease::Phase::applied);
    ASSERT_FLOAT_EQ(Ducking::volumeOf(), 0.2f);
    // The clock does not move between this call and the checks, so the restoring has to finish
    // inside terminate().
    AppDelegate::shared().terminate();
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(Ducking::leaseOnDisk(), std::nullopt);
    // The one second advanced above is the "@1" of the restoring. Removing the lease adds no note.
    EXPECT_EQ(leases, (Lines{"prepared @0", "applied 0.2 @0", "restoring 0.2 @1"}));
    EXPECT_EQ(duckingLines(), Lines{"audio ducking: 62% -> 20%"});
}

TEST_F(AudioDuckingShellTest, QuittingBeforeTheTargetIsConfirmedCancelsTheWrite) {
    // Too short for the new level to be confirmed: the notes go from "prepared" straight to
    // "cancelling" without an "applied", both still within second 0.
    clock.advance(0.01);
    AppDelegate::shared().terminate();
    EXPECT_EQ(leases, (Lines{"prepared @0", "cancelling @0"}));
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(Ducking::leaseOnDisk(), std::nullopt);
    EXPECT_EQ(duckingLines(),
              Lines{"audio ducking skipped: the output control did not confirm the requested level"});
}

// Runs of the installed app one after another in one home; the speakers' volume carries over.
class AudioDuckingRelaunchTest : public testing::AppRunsTest {
protected:
    AudioDuckingRelaunchTest() : AppRunsTest(true) {}

    static void launchApp() {
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
    }
    // The first run: ducking on, the speakers at 62 %, a press that lowers them.
    void pressInFirstRun() {
        // Goes first, because the preference and the volume set below belong to the run it starts.
        relaunch(launchedAt);
        DictationAudioDuckingPreferences::setEnabled(true);
        Ducking::setVolume(0.62f);
        launchApp();
        DictationAudioDucking::begin();
    }
    // The next run, `later` seconds of wall time after the first, with the speakers where they were.
    void relaunchAfter(double later) {
        // Read from the ending run and put into the new one. After a crash with the volume lowered
        // this hands on 0.2, the level the lease recorded.
        const float volume = Ducking::volumeOf();
        relaunch(platform::Date{launchedAt.sinceReference + later});
        Ducking::setVolume(volume);
    }

    const platform::Date launchedAt{800000000.0};
};

TEST_F(AudioDuckingRelaunchTest, TheLaunchAfterACrashRestoresTheVolumeFromARecentLease) {
    pressInFirstRun();
    run->clock.advance(1);
    ASSERT_EQ(Ducking::leaseOnDisk()->phase, AudioDuckingLease::Phase::applied);
    relaunchAfter(20); // the first run crashed: nothing of its termination ran
    // Recovery belongs to the launch: the volume is back with no further clock advance. The log
    // checked below still holds the first run's line as well.
    launchApp();
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(Ducking::leaseOnDisk(), std::nullopt);
    EXPECT_EQ(testing::AppLog::linesStarting("audio ducking"),
              (Lines{"audio ducking: 62% -> 20%", "audio ducking recovery: restored 62%"}));
}

TEST_F(AudioDuckingRelaunchTest, AVolumeThePersonChangedAfterTheCrashIsLeftAlone) {
    pressInFirstRun();
    run->clock.advance(1);
    relaunchAfter(20);
    // Set after relaunchAfter, which carries 0.2 over, and before the launch looks. 0.45 is not
    // the level ducking wrote, so the launch keeps it and just drops the lease.
    Ducking::setVolume(0.45f);
    launchApp();
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.45f);
    EXPECT_EQ(Ducking::leaseOnDisk(), std::nullopt);
    EXPECT_EQ(testing::AppLog::linesStarting("audio ducking recovery"),
              Lines{"audio ducking recovery: current volume belongs to the person; leaving it unchanged"});
}

TEST_F(AudioDuckingRelaunchTest, ACancellationQuitCouldNotConfirmIsSettledByTheNextLaunch) {
    pressInFirstRun();
    run->clock.advance(0.01);
    // The read after the cancelling write fails: the output answers the two checks before it, then
    // no longer.
    Ducking::objects().scriptReads(Ducking::speakers, Ducking::volumeAddress,
                                   platform::AudioReadScript::reading(0.2f, 2));
    Ducking::objects().scriptReads(Ducking::speakers, Ducking::volumeAddress,
                                   platform::AudioReadScript::failing(platform::AudioStatus::unspecified));
    // Quitting writes 0.62 but cannot read it back, so the lease stays on disk as "cancelling" for
    // a later launch.
    AppDelegate::shared().terminate();
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f) << "the original was written back";
    EXPECT_EQ(Ducking::leaseOnDisk()->phase, AudioDuckingLease::Phase::cancelling);
    EXPECT_EQ(testing::AppLog::linesStarting("audio ducking").back(),
              "audio ducking cancellation: output volume is unavailable; will retry");

    // The carried volume is already 0.62, so what remains for this launch is to drop the lease.
    relaunchAfter(5);
    launchApp();
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(Ducking::leaseOnDisk(), std::nullopt);
}

} // namespace
} // namespace marlet
