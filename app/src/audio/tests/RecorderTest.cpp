/*
 * Drives a Recorder through its life, from warm-up and press through the route watchdog to
 * hand-over, and checks the files left on disk, the log lines and the callbacks that ran. Some
 * tests run it over FakeRecorderDevice objects whose answers are set by hand, others over the
 * scripted platform audio. Delays pass when a test advances the fixture's clock, so watchdog ticks
 * and file polling fall at exact moments. The fixture's counters and notices collect what the
 * recorder reports, and the tests compare them with the files and the log afterwards.
 */
#include "audio/Recorder.hpp"

#include "audio/DictationMicrophones.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/RecorderAudioRecovery.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "audio/tests/FakeRecorderDevice.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/audio/AudioFile.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "tone/ToneSpeech.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::AudioDeviceDescription;
using platform::MicrophoneSource;
using testing::FakeRecorderDevice;

const std::string builtInUID = AudioDeviceDescription::builtInMicrophoneUID;

using testing::samplesOf;

// Shared state for the tests below. The callbacks capture `this` and look at the fields when they
// are called, so a test may change `capacity` or `plans` after the recorder exists and the next
// call sees the new value.
class RecorderTest : public testing::CaptureTest {
protected:
    RecorderTest() {
        // Three effects write to one list, so a test can check their order as well as the path
        // that came with them.
        effects.keyReleased = [this](const std::string& file) { notices.push_back("key released " + file); };
        effects.cancelSession = [this](const std::string& file) { notices.push_back("cancel " + file); };
        effects.recordingHandedOver = [this](const std::string& file) {
            notices.push_back("handed over " + file);
        };
        effects.yieldMicrophoneTest = [this] { ++microphoneTestsYielded; };
        DictationStorage::callbacks().availableCapacity = [this] { return capacity; };
        // This query gets no value, which leaves `capacity` as the only free-space number the
        // fixture offers.
        DictationStorage::callbacks().readImportantUsageCapacity = [] { return std::nullopt; };
        DictationStorage::callbacks().runDialog = [this](const DictationStorage::Dialog&) { ++dialogs; };
    }

    // A recorder over fake devices, made in order from `plans`.
    std::shared_ptr<Recorder> fakeRecorder() {
        return std::make_shared<Recorder>(
            [this](const fs::path& url, const platform::AudioSettings&)
                -> std::expected<std::shared_ptr<RecorderDevice>, platform::AudioError> {
                auto device = std::make_shared<FakeRecorderDevice>(url);
                // An empty `plans` leaves the fake's own default for `records` in place. Otherwise
                // the front entry is used up, so {false, true} means that the first device refuses
                // and the second one records.
                if (!plans.empty()) {
                    device->records = plans.front();
                    plans.erase(plans.begin());
                }
                // The test keeps its own reference, so it can read a device's path or change its
                // level even after the recorder has replaced that device.
                devices.push_back(device);
                return device;
            },
            Recorder::mainQueueWatchdog(), effects);
    }
    std::shared_ptr<Recorder> liveRecorder() {
        // With no factory given, the recorder opens devices on the scripted platform audio, so
        // `audio.play` and `audio.stopDelivering` decide what it hears.
        return std::make_shared<Recorder>(nullptr, Recorder::mainQueueWatchdog(), effects);
    }
    bool start(Recorder& recorder) {
        // A lost route and a crossed storage reserve are counted apart, because they end a
        // recording differently: the first is an abort, the second asks the caller to stop.
        return recorder.start([this] { ++routesLost; }, [this] { ++storageStops; }, nullptr);
    }

    CaptureEffects effects = CaptureEffects::none();
    std::vector<std::string> notices;
    // Answers of the coming devices to record(), used from the front.
    std::vector<bool> plans;
    std::vector<std::shared_ptr<FakeRecorderDevice>> devices;
    // 2^40 bytes, or 1 TiB. A test that wants the storage stop lowers it below
    // DictationStorage::reserveBytes while recording.
    std::optional<std::uint64_t> capacity = std::uint64_t{1} << 40;
    int dialogs = 0;
    int routesLost = 0;
    int storageStops = 0;
    int microphoneTestsYielded = 0;
};

TEST_F(RecorderTest, AWarmUpPrimesTheChosenMicrophoneUnlessItIsBluetoothOrNotGranted) {
    auto recorder = liveRecorder();
    recorder->warmUp();
    ASSERT_EQ(captureFiles().size(), 1u);
    const fs::path primed = temporary() / captureFiles()[0];
    // A WAV header of 12 bytes RIFF, 24 bytes fmt and 8 bytes data header makes 44, so the primed
    // file holds no audio yet.
    EXPECT_EQ(bytesOf(primed).size(), 44u);
    EXPECT_EQ(DeathChild::armedFile(), primed) << "a fatal signal deletes a file that holds nothing yet";
    EXPECT_FALSE(recorder->isRecording());
    // The input level is raised on a separate queue, so its log line is certain only once the
    // queued work has run.
    clock.runUntilIdle();
    EXPECT_EQ(
        logLinesStarting("microphone:"),
        std::vector<std::string>{"microphone: input level 50% -> 90% before dictation (built-in) [warm-up]"});

    audio.objects().addDevice(
        AudioDeviceDescription::microphone("Headset", "Headset", platform::AudioTransport::bluetooth));
    (void)platform::Defaults::standard().set(DictationMicrophones::uidKey, "Headset");
    // Rearming after the choice changed must also undo the earlier priming: the file for the
    // built-in microphone goes and the fatal-signal deletion is disarmed with it.
    recorder->rearm();
    EXPECT_TRUE(captureFiles().empty()) << "no device stays prepared on a Bluetooth microphone";
    EXPECT_FALSE(DeathChild::armedFile());

    desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::denied);
    recorder->warmUp();
    EXPECT_EQ(logLines().back(),
              "recorder: microphone not granted yet — not warming up, so the request comes from onboarding");
}

TEST_F(RecorderTest, APressOnAnotherMicrophoneThanThePrimedOneRecordsTheNewOne) {
    auto recorder = liveRecorder();
    recorder->warmUp();
    // Remembered before the press, because the press replaces the primed file and the directory
    // listing then shows the new one.
    const auto primed = captureFiles();
    audio.objects().addDevice(
        AudioDeviceDescription::microphone("USB", "USB Microphone", platform::AudioTransport::usb));
    (void)platform::Defaults::standard().set(DictationMicrophones::uidKey, "USB");
    ASSERT_TRUE(start(*recorder));
    EXPECT_EQ(microphoneTestsYielded, 1) << "the settings' microphone test lets the microphone go";
    EXPECT_EQ(recorder->lastStartedInput()->uid, "USB");
    EXPECT_EQ(audio.runningCaptures(), std::vector<std::string>{"USB"});
    // The file primed for the built-in microphone is deleted, since nothing will ever be recorded
    // into it.
    EXPECT_FALSE(fs::exists(temporary() / primed[0]));
    // Exact equality holds because the clock has not been advanced since the press.
    EXPECT_EQ(recorder->startTime(), platform::Clock::active().now());
    EXPECT_FALSE(recorder->hasTapPress());
    EXPECT_FALSE(DeathChild::armedFile()) << "a recording survives the app's death";

    auto handed = recorder->finishAndHandOver();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->url, temporary() / captureFiles()[0]);
    EXPECT_EQ(notices, std::vector<std::string>{"handed over " + handed->url.string()});
    EXPECT_FALSE(recorder->activeURL());
    // The first hand-over took the recording, so a second one finds neither file nor start time,
    // returns nothing and logs why.
    EXPECT_FALSE(recorder->finishAndHandOver());
    // The microphone's level is raised and logged on a queue of its own, so its line may come later.
    EXPECT_EQ(
        logCount("recorder: no file to hand over — recorder missing, start time empty, file not created"), 1);
}

TEST_F(RecorderTest, ARefusedRecordIsRetriedOnceOnAFreshDevice) {
    auto recorder = fakeRecorder();
    // Set after the recorder was made, which works because the factory reads `plans` when it opens
    // a device.
    plans = {false, true};
    ASSERT_TRUE(start(*recorder));
    EXPECT_EQ(logLinesStarting("⚠ record()").size(), 1u);
    EXPECT_EQ(logLines().back(), "second record()=true");
    // The retry gets a path of its own, and the refused device's file is removed, so one capture
    // file remains.
    EXPECT_EQ(recorder->activeURL(), devices[1]->url());
    EXPECT_FALSE(fs::exists(devices[0]->url()));
    EXPECT_EQ(captureFiles().size(), 1u);

    recorder = fakeRecorder();
    // There is one retry and no more: after two refusals the start fails and must leave neither an
    // active path nor a start time behind.
    plans = {false, false};
    EXPECT_FALSE(start(*recorder));
    EXPECT_EQ(logLines().back(), "second record()=false");
    EXPECT_FALSE(recorder->activeURL());
    EXPECT_FALSE(recorder->startTime());
}

TEST_F(RecorderTest, WithNoMicrophoneAPressFailsAndLeavesNoCaptureFile) {
    // Without the built-in device no input is left, so preparing fails on both tries, and neither
    // may leave a file or an armed deletion.
    ASSERT_TRUE(audio.objects().removeDevice(builtInUID));
    auto recorder = liveRecorder();
    EXPECT_FALSE(start(*recorder));
    EXPECT_EQ(logLinesStarting("prime error: ").size(), 2u) << "the first try and its retry";
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_FALSE(DeathChild::armedFile());
}

TEST_F(RecorderTest, AClaimTakesTheEarlyCaptureAndALateOneIsLogged) {
    auto recorder = fakeRecorder();
    // Builds a capture that was already running before the recorder heard of it. The two times lie
    // 10 ms apart, and the logged delay counts from the later one: claim(0.3) logs 300 ms, not
    // 310.
    auto claim = [&](double startedAgo) {
        const auto url = *Recorder::makeCaptureURL();
        const auto now = platform::Clock::active().now();
        auto device = std::make_shared<FakeRecorderDevice>(url);
        device->record();
        return recorder->claimEarlyCapture(
            EarlyCapture::Started{device, url, std::nullopt, now - startedAgo - 0.01, now - startedAgo},
            nullptr, nullptr);
    };
    ASSERT_TRUE(claim(0.25));
    // A delay of 250 ms is not worth a log line, while the 300 ms further down is.
    EXPECT_TRUE(logLinesStarting("audio: main reached").empty());
    EXPECT_TRUE(recorder->hasTapPress());
    const auto owner = recorder->activeURL();
    EXPECT_FALSE(claim(0)) << "a recording owns the recorder";
    EXPECT_EQ(logLines().back(),
              "audio: an active capture already owns the recorder; the press's capture closed");
    // One file left means that the refused capture's file was deleted; the owner's path is
    // unchanged.
    EXPECT_EQ(captureFiles().size(), 1u);
    EXPECT_EQ(recorder->activeURL(), owner);

    // The recorder must be released first, or the next claim would be refused like the one above.
    recorder->finishAndHandOver();
    ASSERT_TRUE(claim(0.3));
    EXPECT_EQ(
        logLines().back(),
        "audio: main reached the press 300 ms after the microphone was already running; that audio is kept");
}

TEST_F(RecorderTest, AFinalisationThatFailedHandsNothingOverAndKeepsTheFile) {
    auto recorder = fakeRecorder();
    ASSERT_TRUE(start(*recorder));
    const fs::path file = *recorder->activeURL();
    // Makes the fake report a failed finalisation when the recorder stops it.
    devices[0]->finalizes = false;
    EXPECT_FALSE(recorder->finishAndHandOver());
    EXPECT_EQ(logLines().back(), "audio: recording finalization failed; original chunks retained");
    // The notice is sent although the caller gets no recording, so whoever listens must not take
    // it as proof of a usable result. The file stays on disk.
    EXPECT_EQ(notices, std::vector<std::string>{"handed over " + file.string()});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(RecorderTest, TheFinishedFileIsAwaitedUntilItsHeaderIsCompleteOrThreeTenthsOfASecond) {
    auto recorder = fakeRecorder();
    const fs::path file = temporary() / "capture.wav";
    // An open writer leaves the header out of step with the audio until close(), which is the
    // unfinished state the wait has to notice.
    auto half = platform::AudioFile::forWriting(file, Recorder::captureSettings());
    auto buffer = platform::PCMBuffer::make(platform::AudioFormat::standard(16000, 1), 160);
    // A new buffer needs its frame length set before it counts as holding audio; 160 frames at 16
    // kHz are 10 ms.
    buffer->setFrameLength(160);
    ASSERT_TRUE(half->write(*buffer));
    int done = 0;
    recorder->awaitFinishedFile(file, [&] { ++done; });
    clock.advance(0.05);
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(half->close());
    // The file was closed after 50 ms, and the check at 60 ms is the first to see it complete.
    clock.advance(0.01);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(logLines().back(), "recording: file finished after 60 ms");

    recorder->awaitFinishedFile(file, [&] { ++done; });
    EXPECT_EQ(done, 2) << "complete at the first test: at once, nothing logged";
    EXPECT_EQ(logLinesStarting("recording:").size(), 1u);

    // As long as a real header but all zeros, so size alone cannot pass for completeness and the
    // wait runs to its limit.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(44, '\0');
    recorder->awaitFinishedFile(file, [&] { ++done; });
    // 290 ms is still inside the limit; the next 10 ms reach it, and the callback runs even though
    // the file never became complete.
    clock.advance(0.29);
    EXPECT_EQ(done, 2);
    clock.advance(0.01);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(logLines().back(), "recording: file finished after 300 ms — CEILING, the header never matched");
}

TEST_F(RecorderTest, ARouteSilentButLiveKeepsTicking) {
    auto recorder = fakeRecorder();
    ASSERT_TRUE(start(*recorder));
    // Digital silence alone does not condemn a route. The watchdog also asks whether buffers still
    // arrive, so a muted but working microphone survives five seconds of ticks.
    devices[0]->level = -160;
    clock.advance(5);
    EXPECT_EQ(routesLost, 0);
    EXPECT_TRUE(logLinesStarting("⚠ route").empty());
    // With the level still at -160, one more tick is enough once liveness is unknown.
    devices[0]->live = std::nullopt;
    clock.advance(0.5);
    EXPECT_EQ(logLinesStarting("⚠ route dead").size(), 1u) << "a device that cannot tell counts as dead";
}

TEST_F(RecorderTest, ADeadRouteIsRebuiltOnceAndThePiecesJoinAtTheFirstPiecesPath) {
    tone::ToneSpeech::Options options;
    options.phraseGapFrames = 20;
    // The source stops after 0.96 s. At 1.5 s the gap is 0.54 s and the route still counts as
    // live; at 2.0 s it is 1.04 s and the watchdog rebuilds.
    audio.play(builtInUID, MicrophoneSource::toneSpeech("hi yo\nthere", 16000, 1, options)->dies(0.96));
    auto recorder = liveRecorder();
    ASSERT_TRUE(start(*recorder));
    const fs::path first = *recorder->activeURL();
    clock.advance(1.5);
    EXPECT_TRUE(logLinesStarting("⚠ route").empty()) << "the last buffer came 0.54 s ago";
    clock.advance(0.5);
    EXPECT_EQ(
        logLinesStarting("⚠ route dead"),
        std::vector<std::string>{"⚠ route dead after 0.5s (-160 dB = digital zero) — rebuilding and starting "
                                 "again, device: Built-in Microphone"});
    EXPECT_EQ(logLines().back(), "audio: capture restarted; prefix and original start time retained");
    EXPECT_EQ(notices, std::vector<std::string>{"key released " + first.string()});
    // The second piece is written to another file, yet the recording keeps the first path as its
    // identity, so callers holding that path stay valid.
    EXPECT_EQ(recorder->activeURL(), first);
    EXPECT_EQ(recorder->recoveredURLs(), std::vector<fs::path>{first});
    EXPECT_EQ(captureFiles().size(), 2u);
    clock.advance(1.0);

    auto handed = recorder->finishAndHandOver();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->url, first);
    // The duration runs from the original press, 1.5 + 0.5 + 1.0 s, and is not shortened by the
    // gap in the audio.
    EXPECT_NEAR(handed->duration, 3.0, 1e-6);
    EXPECT_EQ(captureFiles(), std::vector<std::string>{first.filename().string()})
        << "the second piece is gone";
    // The joined file must remain readable and writable by its owner alone.
    EXPECT_EQ(modeOf(first), 0600u);
    EXPECT_TRUE(Recorder::isCaptureFileComplete(first));
    // Decoding the joined samples shows that the pieces follow one another in the right order.
    EXPECT_EQ(tone::ToneSpeech::decode(samplesOf(first)), "hi yo there");
}

TEST_F(RecorderTest, ASecondDeathAbortsAndKeepsEveryPiece) {
    // The source dies early, so the first rebuild happens within the 1.5 s below.
    audio.play(builtInUID, MicrophoneSource::noise(5, 0.2f, 16000, 1).dies(0.2));
    auto recorder = liveRecorder();
    ASSERT_TRUE(start(*recorder));
    const fs::path first = *recorder->activeURL();
    clock.advance(1.5);
    ASSERT_EQ(logLinesStarting("⚠ route dead").size(), 1u);
    // Silences the rebuilt device too. The one rebuild is spent, so the next dead tick gives up
    // instead of trying again.
    audio.stopDelivering(builtInUID);
    clock.advance(1.0);
    EXPECT_EQ(routesLost, 1);
    const auto files = captureFiles();
    ASSERT_EQ(files.size(), 2u);
    auto lines = logLinesStarting("audio: interrupted recording retained at ");
    // Sorted so that the check does not depend on the order in which the pieces are logged.
    std::ranges::sort(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "audio: interrupted recording retained at " + (temporary() / files[0]).string(),
                         "audio: interrupted recording retained at " + (temporary() / files[1]).string()}));
    EXPECT_EQ(logLines().back(),
              "⚠ route still silent after rebuild — input device unavailable (Built-in Microphone)");
    // The session is cancelled under the first piece's path, the identity it had from the start.
    EXPECT_EQ(notices.back(), "cancel " + first.string());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->finishAndHandOver());
}

TEST_F(RecorderTest, ARebuildThatDoesNotRecordAbortsAtOnce) {
    auto recorder = fakeRecorder();
    // The second entry answers the watchdog's rebuild. Unlike a refusal at the press, this one
    // gets no retry, and both files are kept.
    plans = {true, false};
    ASSERT_TRUE(start(*recorder));
    devices[0]->level = -160;
    devices[0]->live = false;
    clock.advance(0.5);
    EXPECT_EQ(logLines().back(), "⚠ recorder watchdog retry failed; capture is being aborted immediately");
    EXPECT_EQ(routesLost, 1);
    EXPECT_EQ(captureFiles().size(), 2u);
}

TEST_F(RecorderTest, CrossingTheReserveStopsOnceThenAborts) {
    auto recorder = fakeRecorder();
    ASSERT_TRUE(start(*recorder));
    clock.advance(0.5);
    // One byte under the reserve is enough to count as crossed.
    capacity = DictationStorage::reserveBytes - 1;
    clock.advance(0.5);
    EXPECT_EQ(storageStops, 1);
    EXPECT_EQ(logLines().back(), "audio: storage reserve crossed mid-dictation; stopping as on key release");
    clock.advance(2);
    EXPECT_EQ(storageStops, 1) << "no tick after the stop";
    EXPECT_TRUE(recorder->isRecording()) << "the stop is the caller's";

    // Starts the watchdog again by hand for the running capture. The storage callback was used up
    // by the first crossing, so this time the recorder aborts through the route callback and shows
    // the dialog.
    recorder->scheduleRouteWatchdog(recorder->captureGeneration(), [this] { ++routesLost; });
    clock.advance(0.5);
    EXPECT_EQ(routesLost, 1) << "crossed again with the callback taken";
    EXPECT_EQ(logLines().back(), "audio: capture stopped because storage reserve is exhausted");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(captureFiles().size(), 1u);
}

TEST_F(RecorderTest, AJoinOfPiecesInAnotherFormatFailsAndTouchesNoPiece) {
    // The path is reserved by makeCaptureURL, so the writer is told to fill an existing file
    // rather than create one.
    const fs::path sixteen = *Recorder::makeCaptureURL();
    (void)platform::AudioFile::forWriting(sixteen, Recorder::captureSettings(),
                                          platform::AudioFile::Creation::reserved);
    const fs::path stereo = temporary() / "stereo.wav";
    auto settings = Recorder::captureSettings();
    settings.numberOfChannels = 2;
    (void)platform::AudioFile::forWriting(stereo, settings);
    const fs::path destination = *Recorder::makeCaptureURL();
    auto joined = RecorderAudioRecovery::join({sixteen, stereo}, destination, Recorder::captureSettings());
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.error().domain, "Marlet.AudioRecovery");
    EXPECT_EQ(joined.error().code, 1);
    // Still just the header, so the failed join did not write to its source.
    EXPECT_EQ(bytesOf(stereo).size(), 44u);
}

TEST_F(RecorderTest, TheInputLevelRisesFromMinusFiftyDecibels) {
    auto recorder = fakeRecorder();
    EXPECT_EQ(recorder->inputLevel(), 0) << "not recording";
    ASSERT_TRUE(start(*recorder));
    // The scale runs from -50 dB to 0 dB and clamps below. At -25 dB the position is (-25 + 50) /
    // 50 = 0.5, and the expected 0.37892914 is 0.5 to the power 1.4, so the meter is curved, not
    // linear.
    for (auto [db, level] : {std::pair{-50.0f, 0.0f}, {-60.0f, 0.0f}, {0.0f, 1.0f}, {-25.0f, 0.37892914f}}) {
        devices[0]->level = db;
        EXPECT_NEAR(recorder->inputLevel(), level, 1e-6) << db;
    }
}

} // namespace
} // namespace marlet
