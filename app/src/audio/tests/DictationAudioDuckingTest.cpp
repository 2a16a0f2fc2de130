#include "audio/DictationAudioDucking.hpp"

#include "audio/AudioDuckingCoordinator.hpp"
#include "audio/CoreAudioDuckingVolumeAccess.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/DictationMicrophones.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "audio/tests/DuckingTest.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/ReadBack.hpp"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace Ducking = testing::Ducking;
using Phase = AudioDuckingLease::Phase;
using platform::AudioWriteScript;
using Lines = std::vector<std::string>;

// What a case may change while it runs.
struct Controls {
    bool failLeaseWrites = false; // the disk refuses the lease (full, read-only)
    // Answers the app's question whether a meeting is being recorded.
    bool meeting = false;
};

// The app's ducking on the stand-in speakers at 62 %, ducking on at the default 20 %. Every lease
// that reaches the disk is noted with its phase and its update time since the start.
class DictationAudioDuckingTest : public testing::CaptureTest {
protected:
    // The member initialisers have run by now, so `start` and `startUptime` are taken before the
    // ducking is set up and all times in the expectations count from there.
    DictationAudioDuckingTest() {
        DictationAudioDuckingPreferences::setEnabled(true);
        Ducking::setVolume(0.62f);
        auto effects = DictationAudioDucking::Effects::live();
        // A lease reaches its final path by a rename, so wrapping that step sees each save.
        // Removing a lease is no rename and leaves no entry in `leases`; `leaseLeft` shows it
        // instead.
        effects.store.atomicRename =
            Ducking::notingLeases(effects.store.atomicRename, leases, start, controls.failLeaseWrites);
        // The flag is read at the time of the call, so a case may change it after the fixture is
        // built.
        effects.meetingRecording = [this] { return controls.meeting; };
        DictationAudioDucking::useEffects(std::move(effects));
    }

    // The ducking lines of the log, a line repeated by a retry chain counted once.
    static Lines duckingLines() {
        Lines lines;
        for (auto& line : logLinesStarting("audio ducking")) {
            // Drops a line only when it equals the one kept just before it: A A B A becomes A B A.
            // A test that must prove there was no retry has to count the raw log lines as well.
            if (lines.empty() || lines.back() != line) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
    // The volume writes since the start: "0.2 @48.69".
    Lines volumeWrites() const {
        Lines writes;
        // Counts the writes made through the audio system by the ducking. Levels that a case sets
        // with `Ducking::setVolume` do not show up here, which is why `ThePersonSetsAVolume`
        // expects the 0.2 write alone.
        for (const auto& write : Ducking::volumeWrites(startUptime)) {
            char text[48];
            // Six significant digits hide the float's rounding error, so 0.2f prints as 0.2, and
            // two decimals of a second are enough to tell the first retries apart.
            std::snprintf(text, sizeof text, "%g @%.2f", write.value, write.at);
            writes.emplace_back(text);
        }
        return writes;
    }
    // The phase of the lease on disk with its applied level if it has one, such as "applied 0.2"
    // or "prepared"; empty once the lease is gone, which means the ducking is settled.
    static std::optional<std::string> leaseLeft() {
        auto lease = Ducking::leaseOnDisk();
        return lease ? std::optional(Ducking::phaseOf(*lease)) : std::nullopt;
    }
    // The live ducking, its lease unreadable (permission denied) while `leaseReadable` is false.
    void readLeaseWhileReadable() {
        // Builds on `live()` and not on the effects the constructor installed. The tests that call
        // this make no use of `leases` or `controls`.
        auto effects = DictationAudioDucking::Effects::live();
        // `leaseReadable` is looked up on each read, so a test can block and unblock the lease
        // between two passes. The error says that the file exists but cannot be opened, which must
        // lead to a retry and not to the lease being set aside or forgotten.
        effects.store.dataLoader = [this](const fs::path& path) -> platform::FileResult<std::string> {
            if (!leaseReadable) {
                return std::unexpected(platform::FileError{EACCES, path, "open"});
            }
            return testing::readBack(path);
        };
        DictationAudioDucking::useEffects(std::move(effects));
    }

    Controls controls;
    // Has an effect only after `readLeaseWhileReadable` has installed the loader that looks at it.
    bool leaseReadable = true;
    Lines leases;
    // Wall-clock time, the base for the lease's update times. A test may set this clock back, so
    // the volume writes are timed by the uptime below.
    const double start = clock.now().unix();
    const double startUptime = clock.uptime();
};

// One dictation: the press, a case's change 1 s later, the release after `held` seconds, then
// `after` seconds of retries.
struct Dictation {
    // Also becomes the test's name, so it must be unique within the table and made of letters and
    // digits.
    const char* name;
    std::function<void(Controls&)> beforePress;
    std::function<void(Controls&)> whileHeld;
    // Counts from the press and includes the second before `whileHeld`, so it must be at least 1.
    double held;
    Lines lines;
    Lines leases;
    // The volume writes in order, as `volumeWrites` prints them; an empty list means the output
    // was not touched.
    Lines writes;
    float volume;
    // Empty when the dictation ends settled. A phase here means that the lease was kept on purpose
    // for a later recovery.
    std::optional<std::string> leaseLeft;
};

class DuckedDictationTest : public DictationAudioDuckingTest,
                            public ::testing::WithParamInterface<Dictation> {};

// Stands in where a case changes nothing. An empty `std::function` would throw when the test calls
// it.
void nothing(Controls&) {}

// `CleanRun` shows the full order: the lease is saved as prepared, 0.2 is written, the read-back
// turns the lease to applied, 30 s later it is refreshed, and at the release it turns to restoring
// before 0.62 is written and the lease removed. The other cases break one step each.
// `ThePersonSetsAVolume` ends at 0.3 because a level that no longer matches the lease is left
// alone, while `MutedAfterConfirmation` keeps its lease, since the mute may be lifted later.
const Dictation dictations[] = {
    {"CleanRun", nothing, nothing, 40, Lines{"audio ducking: 62% -> 20%", "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.2 @0", "applied 0.2 @30", "restoring 0.2 @40"},
     Lines{"0.2 @0.00", "0.62 @40.00"}, 0.62f, std::nullopt},
    {"ThePersonSetsAVolume", nothing, [](Controls&) { Ducking::setVolume(0.3f); }, 40,
     Lines{"audio ducking: 62% -> 20%", "audio ducking: volume changed; not restoring"},
     Lines{"prepared @0", "applied 0.2 @0", "applied 0.2 @30"}, Lines{"0.2 @0.00"}, 0.3f, std::nullopt},
    {"MutedAfterConfirmation", nothing, [](Controls&) { Ducking::setMuted(true); }, 40,
     Lines{"audio ducking: 62% -> 20%", "audio ducking paused: mute state changed; recovery remains deferred",
           "audio ducking recovery: mute state changed; keeping proof until it returns"},
     Lines{"prepared @0", "applied 0.2 @0", "applied 0.2 @30"}, Lines{"0.2 @0.00"}, 0.2f, "applied 0.2"},
    {"MutedAtThePress", [](Controls&) { Ducking::setMuted(true); }, nothing, 40, Lines{}, Lines{}, Lines{},
     0.62f, std::nullopt},
    {"AlreadyNearTheTarget", [](Controls&) { Ducking::setVolume(0.204f); }, nothing, 40, Lines{}, Lines{},
     Lines{}, 0.204f, std::nullopt},
    {"BelowTheTarget", [](Controls&) { Ducking::setVolume(0.15f); }, nothing, 40, Lines{}, Lines{}, Lines{},
     0.15f, std::nullopt},
    {"AWriteThatNeverLands",
     [](Controls&) {
         // The speakers stay at 0.62 whatever is written. The ducking gives up after 48.69 s,
         // while the key is still held, marks the lease as cancelling and writes 0.62 once more in
         // case the first write lands after all. The hold of 60 s leaves room for this.
         Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                         AudioWriteScript::ignored());
     },
     nothing, 60, Lines{"audio ducking skipped: the output control did not confirm the requested level"},
     Lines{"prepared @0", "cancelling @49"}, Lines{"0.2 @0.00", "0.62 @48.69"}, 0.62f, std::nullopt},
    {"AnAmbiguousReadBack",
     [](Controls&) {
         // 0.1875 is 0.0125 away from the requested 0.2: too far to confirm the write, too near to
         // call it somebody else's level. Neither the volume nor the prepared lease is touched
         // after that, not even at the release.
         Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                         AudioWriteScript::landingAt(0.1875f, 1));
     },
     nothing, 60,
     Lines{"audio ducking paused: the target readback is ambiguous; explicit recovery remains available",
           "audio ducking recovery: ambiguous pending-write level retained for explicit restoration"},
     Lines{"prepared @0"}, Lines{"0.2 @0.00"}, 0.1875f, "prepared"},
    {"AReadBackSlightlyOff",
     [](Controls&) {
         // 0.003 off is close enough to confirm. The lease then records the 0.203 that was read
         // back and not the 0.2 that was asked for, so the restore compares with the level the
         // speakers really have. The script covers one write, so the later 0.62 lands as asked.
         Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                         AudioWriteScript::landingAt(0.203f, 1));
     },
     nothing, 40, Lines{"audio ducking: 62% -> 20%", "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.203 @0", "applied 0.203 @30", "restoring 0.203 @40"},
     Lines{"0.2 @0.00", "0.62 @40.00"}, 0.62f, std::nullopt},
    {"AWriteThatLandsLate",
     [](Controls&) {
         // The first read-back still finds 0.62, so the lease stays prepared until a later check
         // sees 0.2. The refresh is counted from that confirmation: applied at 1 s, refreshed at
         // 31 s.
         Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                         AudioWriteScript::late(0.3, std::nullopt, 1));
     },
     nothing, 40, Lines{"audio ducking: 62% -> 20%", "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.2 @1", "applied 0.2 @31", "restoring 0.2 @40"},
     Lines{"0.2 @0.00", "0.62 @40.00"}, 0.62f, std::nullopt},
    {"TheOutputPluggedInAgain", nothing,
     [](Controls&) {
         // Takes a copy before the removal, because the same description is needed to plug the
         // speakers in again. The restore at 40 s must find them although they left in between.
         const auto speakers = *Ducking::objects().device(Ducking::speakers);
         Ducking::objects().removeDevice(Ducking::speakers);
         Ducking::objects().addDevice(speakers);
     },
     40, Lines{"audio ducking: 62% -> 20%", "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.2 @0", "applied 0.2 @30", "restoring 0.2 @40"},
     Lines{"0.2 @0.00", "0.62 @40.00"}, 0.62f, std::nullopt},
    {"ANewDefaultOutput", nothing,
     [](Controls&) {
         // The restore belongs to the output that was lowered and not to the current default, so
         // the 0.62 is still written at 40 s.
         Ducking::objects().addDevice(platform::AudioDeviceDescription::output("Headphones", "Headphones"));
         Ducking::objects().setDefaultOutput("Headphones");
     },
     40, Lines{"audio ducking: 62% -> 20%", "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.2 @0", "applied 0.2 @30", "restoring 0.2 @40"},
     Lines{"0.2 @0.00", "0.62 @40.00"}, 0.62f, std::nullopt},
    {"AFailedRefresh", nothing, [](Controls& controls) { controls.failLeaseWrites = true; }, 40,
     Lines{"audio ducking: 62% -> 20%", "audio ducking cancelled: the recovery lease could not be refreshed",
           "audio ducking: restored 62%"},
     Lines{"prepared @0", "applied 0.2 @0"}, Lines{"0.2 @0.00", "0.62 @30.02"}, 0.62f, std::nullopt},
};

// Four independent results are compared because each can be right while another is wrong: the
// volume may be back at 0.62 with a lease left behind that would trigger a recovery at the next
// launch.
TEST_P(DuckedDictationTest, TheVolumeMovesOnlyWhileItIsProvablyOurs) {
    const Dictation& dictation = GetParam();
    dictation.beforePress(controls);
    // Read after `beforePress`, which may have moved the volume; used for the failure message
    // alone.
    const float pressed = Ducking::volumeOf();
    DictationAudioDucking::begin();
    // Lets the lowering be confirmed before the case changes anything. Without it
    // `MutedAfterConfirmation` would mute before there is a confirmation.
    clock.advance(1);
    dictation.whileHeld(controls);
    // Completes the hold. With 40 s this passes the lease refresh at 30 s, which is the save that
    // `AFailedRefresh` makes fail: the volume then goes back at 30.02 s, well before the release.
    clock.advance(dictation.held - 1);
    DictationAudioDucking::restore();
    // Gives a restore that did not succeed at once time for its first retries.
    clock.advance(5);

    EXPECT_EQ(duckingLines(), dictation.lines);
    EXPECT_EQ(leases, dictation.leases);
    EXPECT_EQ(volumeWrites(), dictation.writes);
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), dictation.volume) << "at the press: " << pressed;
    EXPECT_EQ(leaseLeft(), dictation.leaseLeft);
}

INSTANTIATE_TEST_SUITE_P(Dictations, DuckedDictationTest, ::testing::ValuesIn(dictations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationAudioDuckingTest, ARefusedRestoreIsPausedAfterItsWindowAndLeftToExplicitRecovery) {
    DictationAudioDucking::begin();
    clock.advance(1);
    // Set after the lowering was confirmed, since a script in place at the press would refuse the
    // 0.2 write too. It has no count and refuses until it is cleared.
    Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                    AudioWriteScript::refused(platform::AudioStatus::illegalOperation));
    DictationAudioDucking::restore();
    // The expiry is noticed by a retry and not at 180 s sharp. 188 s after the release nothing has
    // changed; one second later the pause is logged, which fits a retry at 188.7 s.
    clock.advance(188);
    EXPECT_EQ(leaseLeft(), "restoring 0.2");
    EXPECT_EQ(duckingLines().back(),
              "audio ducking: Core Audio refused restoration; keeping the recovery lease");
    clock.advance(1);
    EXPECT_EQ(
        duckingLines(),
        (Lines{
            "audio ducking: 62% -> 20%",
            "audio ducking: Core Audio refused restoration; keeping the recovery lease",
            "audio ducking paused: automatic restoration window expired; explicit recovery remains available",
            "audio ducking recovery: old or future-dated proof retained for explicit restoration"}));
    EXPECT_EQ(leaseLeft(), "restoring 0.2");
    EXPECT_TRUE(DictationAudioDucking::isRecoveryAvailable());

    // From here on a write would succeed, yet the app has stopped trying by itself, so the restore
    // below comes from the explicit call.
    Ducking::objects().clearScripts(Ducking::speakers);
    int posted = 0;
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(DictationAudioDucking::recoveryAvailabilityDidChangeNotification),
        [&](const platform::Notification&) { ++posted; });
    // The clock is not advanced afterwards: the restore, the removal of the lease and the
    // notification all happen within this call, and the age of the lease does not matter to it.
    DictationAudioDucking::recoverExplicitly();
    EXPECT_EQ(duckingLines().back(), "audio ducking recovery: restored 62%");
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(leaseLeft(), std::nullopt);
    EXPECT_FALSE(DictationAudioDucking::isRecoveryAvailable());
    EXPECT_EQ(posted, 1);
}

TEST_F(DictationAudioDuckingTest, AClockThatWentBackCountsAsAnExpiredWindow) {
    DictationAudioDucking::begin();
    // Set back before the first confirmation could run, so the lease stamped at `start` now lies
    // 60 s in the future. Its age cannot be judged, so the volume stays at 0.2 and the lease at
    // prepared.
    clock.setNow(platform::Date::fromUnix(start - 60));
    clock.advance(1);
    EXPECT_EQ(
        duckingLines(),
        (Lines{
            "audio ducking paused: target confirmation window expired; explicit recovery remains available",
            "audio ducking recovery: future-dated proof retained for explicit restoration"}));
    EXPECT_EQ(leaseLeft(), "prepared");
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.2f);
}

TEST_F(DictationAudioDuckingTest, TheCoordinatorPlansOneMoveAndNoneOverAnUnresolvedLease) {
    // A coordinator apart from the app's own, with the same lease file and audio system but a
    // fixed process number, so that the test can recognise who wrote the lease.
    AudioDuckingCoordinator coordinator(
        std::make_shared<CoreAudioDuckingVolumeAccess>(), AudioDuckingLeaseStore::standard(),
        [this] { return clock.now().unix(); }, [] { return 4242; },
        [](std::string_view line) { Log::write(line); });
    // Volume before ducking 0.7, applied level 0.62, which is where the speakers stand now: it
    // looks like a ducking that was never undone. A new one would overwrite the only record of the
    // 0.7.
    ASSERT_TRUE(
        AudioDuckingLeaseStore::standard().write(Ducking::speakersLease(Phase::applied, 0.7f, 0.62f, start)));
    EXPECT_EQ(coordinator.begin(true, false, 0.2f), std::nullopt);
    EXPECT_EQ(duckingLines(), Lines{"audio ducking skipped: an earlier restore is still unresolved"});

    // Has to go first, or the next calls would be turned down because of the lease and not because
    // of their flags.
    AudioDuckingLeaseStore::standard().remove();
    EXPECT_EQ(coordinator.begin(false, false, 0.2f), std::nullopt);
    EXPECT_EQ(coordinator.begin(true, true, 0.2f), std::nullopt);
    EXPECT_EQ(leaseLeft(), std::nullopt);
    // The first session gets number 1; the three calls turned down before used up no number.
    EXPECT_EQ(coordinator.begin(true, false, 0.2f), 1);
    EXPECT_EQ(
        coordinator.takePendingMove(),
        (AudioDuckingMovePlan{0.62f, 0.2f, Ducking::speakers, AudioDuckingMovePlan::Landing::duckingTarget}));
    // The plan is handed out once, so the same move cannot be carried out twice.
    EXPECT_EQ(coordinator.takePendingMove(), std::nullopt);
    EXPECT_EQ(coordinator.begin(true, false, 0.2f), std::nullopt) << "one session at a time";
    // The lease is on disk although no volume was written yet. This order means that a crash
    // during the move still leaves a record of the old volume.
    EXPECT_EQ(Ducking::leaseOnDisk()->ownerPID, 4242);
    EXPECT_EQ(volumeWrites(), Lines{}) << "the caller carries the move out";
}

// A press that leaves the output alone, and the line it logs.
struct Skip {
    const char* name;
    // Whether ducking is switched on, set before `setUp` runs.
    bool enabled;
    std::function<void(Controls&)> setUp;
    // Empty when the press is skipped without a word, as with ducking switched off.
    Lines lines;
};

class SkippedPressTest : public DictationAudioDuckingTest, public ::testing::WithParamInterface<Skip> {};

void bluetoothHeadset(Controls&) {
    // One headset appears as two devices of the same name, an output and a microphone. The case
    // needs both, as the skip is about recording through the microphone of the headset that also
    // plays.
    auto& objects = Ducking::objects();
    objects.addDevice(platform::AudioDeviceDescription::output("HeadsetOut", "Headset",
                                                               platform::AudioTransport::bluetooth));
    objects.addDevice(platform::AudioDeviceDescription::microphone("HeadsetMic", "Headset",
                                                                   platform::AudioTransport::bluetooth));
    objects.setDefaultOutput("HeadsetOut");
    // With a Bluetooth output the built-in microphone records unless the person chose the headset's.
    (void)platform::Defaults::standard().set(DictationMicrophones::uidKey, std::string("HeadsetMic"));
}

// The two meeting cases log the same line, so the meeting is reported whether or not ducking is
// on, whereas `DuckingOff` alone is silent. `ALeaseThatCannotBeSaved` shows that no volume is
// written without a lease on disk.
const Skip skips[] = {
    {"AMeeting", true, [](Controls& controls) { controls.meeting = true; },
     Lines{"audio ducking skipped: Marlet is recording a meeting"}},
    {"AMeetingWithDuckingOff", false, [](Controls& controls) { controls.meeting = true; },
     Lines{"audio ducking skipped: Marlet is recording a meeting"}},
    {"DuckingOff", false, nothing, Lines{}},
    {"ABluetoothHeadsetMicrophone", true, bluetoothHeadset,
     Lines{"audio ducking skipped: the Bluetooth headset microphone records (headset mode)"}},
    {"LineOut", true,
     [](Controls&) {
         // The device stays the same and remains the default; its data source alone rules it out.
         Ducking::objects().change(Ducking::speakers,
                                   {platform::AudioSelector::dataSource, platform::AudioScope::output},
                                   platform::AudioDataSource::lineOut);
     },
     Lines{"audio ducking skipped: output is not a speaker, headphones or Bluetooth"}},
    {"NoSoftwareVolume", true,
     [](Controls&) {
         // Edits a copy and swaps the device for it. Removing the speakers may cost them their
         // place as default output, so they are made the default again; otherwise the press might
         // look at another device.
         auto speakers = *Ducking::objects().device(Ducking::speakers);
         speakers.mainVolume->settable = false;
         Ducking::objects().removeDevice(Ducking::speakers);
         Ducking::objects().addDevice(speakers);
         Ducking::objects().setDefaultOutput(Ducking::speakers);
     },
     Lines{"audio ducking skipped: the default output has no safe software master control"}},
    {"ALeaseThatCannotBeSaved", true, [](Controls& controls) { controls.failLeaseWrites = true; },
     Lines{"audio ducking skipped: the crash-recovery lease could not be saved"}},
    {"AnUnresolvedEarlierLease", true,
     [](Controls&) {
         // 3600 s is far beyond the 180 s within which a lease is restored automatically. The
         // clock is asked directly because a table entry has no access to the fixture.
         const double hourAgo = platform::Clock::active().now().unix() - 3600;
         // `ASSERT_TRUE` returns from the function it stands in, here the lambda, which therefore
         // must return void.
         ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
             Ducking::speakersLease(Phase::applied, 0.7f, 0.62f, hourAgo)));
     },
     Lines{"audio ducking recovery: old or future-dated proof retained for explicit restoration"}},
};

TEST_P(SkippedPressTest, NothingIsLoweredAndTheReasonIsLogged) {
    const Skip& skip = GetParam();
    DictationAudioDuckingPreferences::setEnabled(skip.enabled);
    skip.setUp(controls);
    // Read after `setUp`, which may have written a lease of its own; the press must leave that one
    // as it is.
    const auto leaseBefore = leaseLeft();
    int posted = 0;
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(DictationAudioDucking::recoveryAvailabilityDidChangeNotification),
        [&](const platform::Notification&) { ++posted; });
    DictationAudioDucking::begin();
    clock.advance(1);
    EXPECT_EQ(duckingLines(), skip.lines);
    EXPECT_EQ(volumeWrites(), Lines{});
    EXPECT_EQ(leaseLeft(), leaseBefore);
    // A press announces the recovery state once, even when it changed nothing.
    EXPECT_EQ(posted, 1);
}

INSTANTIATE_TEST_SUITE_P(Skips, SkippedPressTest, ::testing::ValuesIn(skips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationAudioDuckingTest, TheTargetIsTheClampedPercentOfFullScale) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_EQ(DictationAudioDuckingPreferences::targetPercent(), 20);
    // Stored values are limited to 5 to 80 when read, so a value written past the setter, such as
    // 200, still gives a usable target.
    for (auto [stored, read] : {std::pair{0, 5}, {3, 5}, {45, 45}, {95, 80}, {200, 80}}) {
        (void)defaults.set(DictationAudioDuckingPreferences::targetPercentKey, std::int64_t{stored});
        EXPECT_EQ(DictationAudioDuckingPreferences::targetPercent(), read) << stored;
    }
    // The setter limits too: 95 is stored as 80 and not merely read as 80.
    DictationAudioDuckingPreferences::setTargetPercent(95);
    EXPECT_EQ(defaults.integer(DictationAudioDuckingPreferences::targetPercentKey), 80);
    (void)defaults.set(DictationAudioDuckingPreferences::targetPercentKey, std::int64_t{0});
    DictationAudioDucking::begin();
    clock.advance(1);
    // The percentage refers to full scale and not to the current volume: 5 % gives 0.05, where 5 %
    // of 62 % would be 0.031.
    EXPECT_EQ(volumeWrites(), Lines{"0.05 @0.00"});
    EXPECT_EQ(duckingLines(), Lines{"audio ducking: 62% -> 5%"});
}

TEST_F(DictationAudioDuckingTest, DuckingIsOffUntilSwitchedOn) {
    // The fixture has switched ducking on, so the key must be removed to see the default.
    ASSERT_TRUE(platform::Defaults::standard().remove(DictationAudioDuckingPreferences::enabledKey));
    EXPECT_FALSE(DictationAudioDuckingPreferences::isEnabled());
    DictationAudioDucking::begin();
    clock.advance(1);
    EXPECT_EQ(volumeWrites(), Lines{});
    DictationAudioDuckingPreferences::setEnabled(true);
    EXPECT_TRUE(DictationAudioDuckingPreferences::isEnabled());
}

// A lease an earlier run left behind with the speakers at `volume`, recovered at launch and, while it
// is kept, by the person.
struct Leftover {
    const char* name;
    Phase phase;
    // Empty for prepared and cancelling leases, which have no confirmed level.
    std::optional<float> applied;
    // In seconds; negative for a lease stamped in the future, so -60 means 60 s after the start.
    double age; // of its last update, at launch
    float volume;
    Lines lines;
    // The lease still on disk after the launch recovery; empty when that settled it.
    std::optional<std::string> kept;
    Lines explicitLines;
    // The volume at the very end, after the explicit recovery if there was one.
    float restored;
};

class LeftoverLeaseTest : public DictationAudioDuckingTest, public ::testing::WithParamInterface<Leftover> {};

// The phase decides how much the current volume proves. For an applied lease 0.2 is the app's
// level and 0.5 the person's. A prepared lease knows only its target of 0.2: 0.62 means that
// nothing landed, 0.4 that the person chose it, and 0.22 is too close to tell, so the lease is
// kept. A level already back at 0.62 drops the lease without a log line.
const Leftover leftovers[] = {
    {"AppliedAtItsLevel", Phase::applied, 0.2f, 20, 0.2f, Lines{"audio ducking recovery: restored 62%"},
     std::nullopt, Lines{}, 0.62f},
    {"ThePersonsVolume", Phase::applied, 0.2f, 20, 0.5f,
     Lines{"audio ducking recovery: current volume belongs to the person; leaving it unchanged"},
     std::nullopt, Lines{}, 0.5f},
    {"AlreadyRestored", Phase::restoring, 0.2f, 20, 0.62f, Lines{}, std::nullopt, Lines{}, 0.62f},
    {"AnHourOld", Phase::applied, 0.2f, 3600, 0.2f,
     Lines{"audio ducking recovery: old or future-dated proof retained for explicit restoration"},
     "applied 0.2", Lines{"audio ducking recovery: restored 62%"}, 0.62f},
    {"FutureDated", Phase::restoring, 0.2f, -60, 0.2f,
     Lines{"audio ducking recovery: future-dated proof retained for explicit restoration"}, "restoring 0.2",
     Lines{"audio ducking recovery: restored 62%"}, 0.62f},
    {"APreparedWriteThatNeverLanded", Phase::prepared, std::nullopt, 20, 0.62f, Lines{}, std::nullopt,
     Lines{}, 0.62f},
    {"APreparedWriteNearTheTarget", Phase::prepared, std::nullopt, 20, 0.22f,
     Lines{"audio ducking recovery: ambiguous pending-write level retained for explicit restoration"},
     "prepared", Lines{"audio ducking recovery: restored 62%"}, 0.62f},
    {"ACancellationThatLanded", Phase::cancelling, std::nullopt, 20, 0.2f,
     Lines{"audio ducking recovery: restored 62%"}, std::nullopt, Lines{}, 0.62f},
    {"APreparedWriteThePersonOverrode", Phase::prepared, std::nullopt, 20, 0.4f,
     Lines{"audio ducking recovery: pending write found a human-owned volume; leaving it unchanged"},
     std::nullopt, Lines{}, 0.4f},
};

TEST_P(LeftoverLeaseTest, ItIsRestoredOnlyFromRecentProofOfOurLevel) {
    const Leftover& leftover = GetParam();
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
        Ducking::speakersLease(leftover.phase, 0.62f, leftover.applied, start - leftover.age)));
    // Comes after the lease is written and before the recovery, which compares the two.
    Ducking::setVolume(leftover.volume);
    DictationAudioDucking::recoverAtLaunch();
    clock.advance(1);
    EXPECT_EQ(duckingLines(), leftover.lines);
    // `duckingLines` would hide a repeated line, so the raw count is compared to show that no
    // further pass ran.
    EXPECT_EQ(logLinesStarting("audio ducking").size(), leftover.lines.size()) << "settled: no retry";
    EXPECT_EQ(leaseLeft(), leftover.kept);
    EXPECT_EQ(DictationAudioDucking::isRecoveryAvailable(), leftover.kept.has_value());
    if (leftover.kept) {
        // Keeping a lease means leaving the volume alone until the person asks.
        EXPECT_FLOAT_EQ(Ducking::volumeOf(), leftover.volume);
        DictationAudioDucking::recoverExplicitly();
        // The log still holds the lines from launch, so the explicit ones are expected after them.
        Lines lines = leftover.lines;
        lines.insert(lines.end(), leftover.explicitLines.begin(), leftover.explicitLines.end());
        EXPECT_EQ(duckingLines(), lines);
        EXPECT_EQ(leaseLeft(), std::nullopt);
    }
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), leftover.restored);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, LeftoverLeaseTest, ::testing::ValuesIn(leftovers),
                         [](const auto& info) { return std::string(info.param.name); });

// An invalid lease may still be the only record of the volume before ducking: it is kept aside.
TEST_F(DictationAudioDuckingTest, AGarbageLeaseIsSetAsideAndAnUnreadableOneKeptAndRetried) {
    const auto file = AudioDuckingLeaseStore::standardFileURL();
    // No lease has been saved yet in this test, so the folder may not exist.
    fs::create_directories(file.parent_path());
    // The first text is cut off and no valid JSON; the second is valid JSON but not a complete
    // lease. Both are set aside, each under the next free number, so the second does not replace
    // the first.
    for (const char* garbage : {"{\"version\": 2", "{\"before\": 0.62}"}) {
        std::ofstream(file) << garbage;
        DictationAudioDucking::recoverAtLaunch();
        // Retried until it stayed as it is for a quiet moment: then it is no lease another copy is
        // still writing.
        clock.advance(2 * platform::SettledRead::quiet);
    }
    Lines setAside;
    // Picks out these lines because the passes before the file counts as settled may log others.
    std::ranges::copy_if(duckingLines(), std::back_inserter(setAside),
                         [](const std::string& line) { return line.find("set aside") != std::string::npos; });
    EXPECT_EQ(setAside,
              (Lines{"audio ducking recovery: set aside an invalid lease as lease.corrupt-1.json",
                     "audio ducking recovery: set aside an invalid lease as lease.corrupt-2.json"}));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testing::readBack(file.parent_path() / "lease.corrupt-1.json").value(), "{\"version\": 2");
    EXPECT_EQ(testing::readBack(file.parent_path() / "lease.corrupt-2.json").value(), "{\"before\": 0.62}");
    {
        // Not a file to read at all: left as it is, like a lease that cannot be read now.
        testing::FifoInPlace fifo(file);
        // Must return although a plain open of a FIFO for reading would wait for a writer.
        DictationAudioDucking::recoverAtLaunch();
        EXPECT_EQ(duckingLines().back(),
                  "audio ducking recovery: the recovery lease is temporarily unreadable; will retry");
        EXPECT_TRUE(fs::is_fifo(file));
        EXPECT_FALSE(fs::exists(file.parent_path() / "lease.corrupt-3.json"));
    }
    // Clears the path for the real lease written next.
    fs::remove(file);

    ASSERT_TRUE(
        AudioDuckingLeaseStore::standard().write(Ducking::speakersLease(Phase::applied, 0.62f, 0.2f, start)));
    Ducking::setVolume(0.2f);
    leaseReadable = false;
    readLeaseWhileReadable();
    DictationAudioDucking::recoverAtLaunch();
    // Many passes fail to read the lease in this time, and none of them may remove it or set it
    // aside.
    clock.advance(100);
    EXPECT_EQ(duckingLines().back(),
              "audio ducking recovery: the recovery lease is temporarily unreadable; will retry");
    // A lease that cannot be read may still hold the old volume, so recovery stays on offer.
    EXPECT_TRUE(DictationAudioDucking::isRecoveryAvailable());
    EXPECT_TRUE(fs::exists(file));
    leaseReadable = true;
    // The retries are 30 s apart by now, so one of them falls into this stretch.
    clock.advance(30);
    EXPECT_EQ(duckingLines().back(), "audio ducking recovery: restored 62%");
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
}

// A pass that cannot read the lease forgets which lease recovery was restoring: found again past its
// 180 s, it is old proof like any other.
TEST_F(DictationAudioDuckingTest, AfterAnUnreadablePassAnOldLeaseIsLeftForExplicitRestoration) {
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
        Ducking::speakersLease(Phase::applied, 0.62f, 0.2f, start - 20)));
    Ducking::setVolume(0.2f);
    // Refusing from the first pass on turns the lease to restoring but leaves the volume at 0.2,
    // so recovery keeps retrying this lease.
    Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                    AudioWriteScript::refused(platform::AudioStatus::illegalOperation));
    readLeaseWhileReadable();
    DictationAudioDucking::recoverAtLaunch();
    clock.advance(170); // the last refused pass at 158.7 s, the lease 178.7 s old
    leaseReadable = false;
    // Covers one pass, the one that finds the lease unreadable.
    clock.advance(30);
    leaseReadable = true;
    // With writes working again, the age of the lease is the one thing left that can hold the
    // restore back.
    Ducking::objects().clearScripts(Ducking::speakers);
    // The lease is at least 220 s old here: 20 s at the start and 200 s since. Without the
    // unreadable pass it would still have been retried, as the test of the refusing output shows.
    clock.advance(30);
    EXPECT_EQ(duckingLines(),
              (Lines{"audio ducking recovery: Core Audio refused restoration",
                     "audio ducking recovery: the recovery lease is temporarily unreadable; will retry",
                     "audio ducking recovery: old or future-dated proof retained for explicit restoration"}));
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.2f);
    EXPECT_EQ(leaseLeft(), "restoring 0.2");
    EXPECT_TRUE(DictationAudioDucking::isRecoveryAvailable());
}

TEST_F(DictationAudioDuckingTest, AnAbsentOutputIsRetriedWhileTheLeaseIsRecentAndFoundAgainByItsUID) {
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
        Ducking::speakersLease(Phase::applied, 0.62f, 0.2f, start - 20)));
    Ducking::setVolume(0.2f);
    const auto firstID = Ducking::objects().deviceID(Ducking::speakers);
    // Kept to plug the same speakers in again once they are gone.
    const auto speakers = *Ducking::objects().device(Ducking::speakers);
    ASSERT_TRUE(Ducking::objects().removeDevice(Ducking::speakers));
    DictationAudioDucking::recoverAtLaunch();
    // The lease is 20 s old at the start, so the pass at 158.7 s finds it 178.7 s old and retries,
    // while the next one at 188.7 s finds it 208.7 s old and stops.
    clock.advance(300);
    const std::string unavailable =
        "audio ducking recovery: original output is temporarily unavailable; will retry";
    // Passes at 0, 0.05, 0.2, 0.7, 1.7, 3.7, 8.7, 18.7, 38.7 s, then every 30 s until the lease is 180 s old.
    EXPECT_EQ(logCount(unavailable), 13);
    EXPECT_EQ(duckingLines(),
              (Lines{unavailable,
                     "audio ducking recovery: old or future-dated proof retained for explicit restoration"}));
    // Still applied and not restoring, because without the output no restore was begun.
    EXPECT_EQ(leaseLeft(), "applied 0.2");

    // The device number differs after plugging in, so a lease that relied on it would miss the
    // speakers.
    EXPECT_NE(Ducking::objects().addDevice(speakers), firstID) << "plugged in again under a new number";
    DictationAudioDucking::recoverExplicitly();
    EXPECT_EQ(duckingLines().back(), "audio ducking recovery: restored 62%");
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
}

TEST_F(DictationAudioDuckingTest, ARefusingOutputIsRetriedEveryThirtySecondsForAsLongAsItRefuses) {
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
        Ducking::speakersLease(Phase::applied, 0.62f, 0.2f, start - 20)));
    Ducking::setVolume(0.2f);
    Ducking::objects().scriptWrites(Ducking::speakers, Ducking::volumeAddress,
                                    AudioWriteScript::refused(platform::AudioStatus::illegalOperation));
    DictationAudioDucking::recoverAtLaunch();
    clock.advance(250);
    // The waits grow from 0.05 s through 0.15, 0.5, 1, 2, 5, 10 and 20 s to 30 s and stay there.
    // From 188.7 s on the lease is older than 180 s, but recovery began with it while it was
    // recent and goes on.
    const Lines refused{"0.62 @0.00",   "0.62 @0.05",   "0.62 @0.20",   "0.62 @0.70",
                        "0.62 @1.70",   "0.62 @3.70",   "0.62 @8.70",   "0.62 @18.70",
                        "0.62 @38.70",  "0.62 @68.70",  "0.62 @98.70",  "0.62 @128.70",
                        "0.62 @158.70", "0.62 @188.70", "0.62 @218.70", "0.62 @248.70"};
    EXPECT_EQ(volumeWrites(), refused) << "past the lease's 180 s: the same lease, still ours";
    EXPECT_EQ(duckingLines(), Lines{"audio ducking recovery: Core Audio refused restoration"});
    EXPECT_EQ(leaseLeft(), "restoring 0.2");

    Ducking::objects().clearScripts(Ducking::speakers);
    // The next pass is due at 278.7 s, within the 280 s reached here.
    clock.advance(30);
    EXPECT_EQ(duckingLines().back(), "audio ducking recovery: restored 62%");
    EXPECT_EQ(leaseLeft(), std::nullopt);
}

TEST_F(DictationAudioDuckingTest, WithDuckingOffThePressStillRecoversALeftoverLease) {
    DictationAudioDuckingPreferences::setEnabled(false);
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write(
        Ducking::speakersLease(Phase::applied, 0.62f, 0.2f, start - 20)));
    Ducking::setVolume(0.2f);
    // The recovery runs inside the press itself, before any time passes, and does not depend on
    // the ducking setting. A person who switches ducking off after a crash still gets the old
    // volume back.
    DictationAudioDucking::begin();
    EXPECT_EQ(duckingLines(), Lines{"audio ducking recovery: restored 62%"});
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_EQ(leaseLeft(), std::nullopt);
}

} // namespace
} // namespace marlet
