/*
 * Drives dictation end to end with simulated keys, a scripted microphone and a manual clock, then
 * checks recording state, capture files, log lines and the indicator. `down` and `up` inject one
 * key and let queued work finish; the tests' own clock advances supply hold lengths, the 0.12 s
 * capture tail and watchdog ticks. A pipeline log line with "phase=begin" serves as proof that a
 * file was handed over. The fixture replaces the storage callbacks, so each test controls free
 * space and can count dialogs and notices.
 */
#include "accessibility/FocusSnapshot.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/EarlyCapture.hpp"
#include "audio/Recorder.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/tests/InputTapTest.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "presence/DropPresence.hpp"
#include "shell/AppState.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace KeyCode = platform::KeyCode;
using platform::AudioDeviceDescription;
using platform::MicrophoneSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string builtInUID = AudioDeviceDescription::builtInMicrophoneUID;

class DictationKeyTest : public testing::InputTapTest {
protected:
    DictationKeyTest() {
        (void)AppState::shared();
        editor = launchEditor("com.apple.TextEdit", "TextEdit");
        auto& storage = DictationStorage::callbacks();
        // Reads the member at each call, so a test can lower the free space while a recording
        // runs.
        storage.availableCapacity = [this] { return capacity; };
        storage.readImportantUsageCapacity = [] { return std::nullopt; };
        storage.runDialog = [this](const DictationStorage::Dialog&) { ++dialogs; };
        storage.presentNotice = [this](const InterfaceText&, const InterfaceText& message) {
            notices.push_back(message.resolved());
        };
        audio.play(builtInUID, MicrophoneSource::noise(3, 0.3f, 16000, 1));
        clock.runUntilIdle();
    }

    void down(std::uint16_t key = KeyCode::rightCommand) {
        input.pressKey(key);
        clock.runUntilIdle();
    }
    void up(std::uint16_t key = KeyCode::rightCommand) {
        input.releaseKey(key);
        clock.runUntilIdle();
    }
    std::optional<fs::path> active() const { return Recorder::shared().activeURL(); }
    // Covers the whole test so far, so a second dictation in the same test is expected to raise
    // the count to 2.
    std::vector<std::string> pipelineLines() const {
        return logLinesStarting("Dictation pipeline: phase=begin ");
    }
    // Directory order is unspecified, so the tests compare how many names there are, not their
    // sequence.
    std::vector<std::string> captureFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temporary())) {
            if (entry.path().filename().string().starts_with("marlet_rec_")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    // What the presence shows for the dictation keys.
    static DropState indicator() { return DropPresence::shared().state(); }
    static bool flashesRed() {
        return AppState::shared().barMode() == OrbIconMode::solid(platform::ui::Color::systemRed());
    }

    static constexpr std::uint16_t keyD = 2;

    Editor editor;
    platform::InputEvents& input = desktop.inputEvents();
    platform::Audio& audio = platform.shared<platform::Audio>();
    // 2^40 bytes, enough to keep the storage reserve out of tests that do not lower it.
    std::optional<std::uint64_t> capacity = std::uint64_t{1} << 40;
    int dialogs = 0;
    std::vector<std::string> notices;
};

TEST_F(DictationKeyTest, AHoldRecordsFromTheEarlyCaptureAndTheReleaseHandsTheFileOverAfterTheTail) {
    down();
    ASSERT_TRUE(isDictationRecording());
    ASSERT_TRUE(active());
    EXPECT_TRUE(active()->filename().string().ends_with("_1099511627778.wav")) << *active();
    EXPECT_TRUE(Recorder::shared().hasTapPress()) << "the press claimed the early capture";
    EXPECT_EQ(indicator(), DropState::recording);
    EXPECT_THAT(logLines(), ::testing::IsSupersetOf({"app: TextEdit [com.apple.TextEdit]",
                                                     "=== recording start === → TextEdit · input: Built-in "
                                                     "Microphone (built-in)"}));
    auto marks = DictationStartTiming::shared().markNames();
    // Other marks are removed first, so the check fixes the order of these four without breaking
    // when a further mark is recorded.
    std::erase_if(marks, [](const std::string& mark) {
        return mark != "mic-started" && mark != "live-pilot" && mark != "glow" && mark != "main-free";
    });
    EXPECT_THAT(marks, ElementsAre("mic-started", "live-pilot", "glow", "main-free"));
    EXPECT_TRUE(DictationActivity::isActive());

    clock.advance(1.0);
    // Copied while recording, because after the release the recorder's active URL can no longer be
    // relied on for this file.
    const fs::path file = *active();
    up();
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(indicator(), DropState::recognizing);
    // Just short of the 0.12 s tail nothing may be handed over; the next 0.01 s completes it.
    clock.advance(0.11);
    EXPECT_TRUE(pipelineLines().empty());
    clock.advance(0.01);
    EXPECT_EQ(pipelineLines().size(), 1u) << "the capture goes to the pipeline after its tail";
    EXPECT_TRUE(Recorder::isCaptureFileComplete(file));
    EXPECT_EQ(indicator(), DropState::idle);
    EXPECT_FALSE(DictationActivity::isActive());
    EXPECT_FALSE(pendingCaptureTail());
}

TEST_F(DictationKeyTest, AReleaseUnderThreeTenthsOfASecondIsSkippedAndItsFileDeleted) {
    down();
    const fs::path file = *active();
    // 0.25 s is below the 0.3 s minimum. The skip and the deletion are checked right after the
    // release, with no clock advance, so a short press does not wait for a tail.
    clock.advance(0.25);
    up();
    EXPECT_EQ(logLines().back(), "too short (0.25s) — skipped");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(indicator(), DropState::idle);
    clock.advance(1);
    EXPECT_TRUE(pipelineLines().empty());

    down();
    // The limit itself is accepted: 0.3 is not less than 0.3, so this release goes through the
    // tail to the pipeline.
    clock.advance(0.3);
    up();
    clock.advance(0.12);
    EXPECT_EQ(pipelineLines().size(), 1u) << "exactly 0.3 s is recognised";
}

TEST_F(DictationKeyTest, APressInAPasswordFieldClosesItsEarlyCaptureAndRecordsNothing) {
    const auto date = platform::Clock::active().now();
    // The early capture is fed the key directly, ahead of the press handler, to open its file
    // while the focused field is still unknown.
    ASSERT_TRUE(EarlyCapture::shared().handleKey(platform::EventType::flagsChanged, KeyCode::rightCommand,
                                                 platform::EventFlags::command, false, date));
    clock.runUntilIdle();
    ASSERT_EQ(captureFiles().size(), 1u) << "the field was not known to be secure at the tap";
    // From here the focus reads as a secure field. The snapshot must be refreshed before the press
    // below, which then has to refuse and also remove the file already opened.
    FocusSnapshot::shared().setReader([] {
        return FocusReading{std::nullopt, 1, "AXSecureTextField", std::nullopt};
    });
    FocusSnapshot::shared().requestCurrent();
    clock.runUntilIdle();

    handleDictationKeyDown(false, dictationHotkey().binding, 0, DictationTriggerPress{});
    clock.runUntilIdle();
    EXPECT_FALSE(isDictationRecording());
    EXPECT_THAT(logLines(),
                ::testing::IsSupersetOf({"press ignored: password field, recording does not start (HC-02)",
                                         "audio: early capture closed unused - the press did not start a "
                                         "recording"}));
    EXPECT_TRUE(captureFiles().empty());
}

TEST_F(DictationKeyTest, ALostKeyUpIsCaughtByTheKeyWatchdog) {
    down();
    ASSERT_TRUE(isDictationRecording());
    // Leaves time for the checks at 0.3 s and 0.4 s to see the key held; without that the watchdog
    // would step aside instead of stopping the recording.
    clock.advance(0.45);
    // With the tap off, the release changes the physical key state but its event does not reach
    // the key handlers. The tap is back on before the clock moves, so what follows rests on the
    // watchdog alone.
    EventTaps::shared().keyboardTap->setEnabled(false);
    input.releaseKey(KeyCode::rightCommand);
    clock.runUntilIdle(platform::ManualClock::Main::blocked);
    EventTaps::shared().keyboardTap->setEnabled(true);
    // The tick at 0.5 s is the first miss and the one at 0.6 s the second, which is the number
    // that means released.
    clock.advance(0.1);
    EXPECT_TRUE(isDictationRecording()) << "one tick without the key";
    clock.advance(0.1);
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(logLinesStarting("⚠ key watchdog").size(), 1u);
    // Longer than the 0.12 s tail that also follows a watchdog stop.
    clock.advance(0.2);
    EXPECT_EQ(pipelineLines().size(), 1u);
}

TEST_F(DictationKeyTest, APressDuringTheTailFinishesTheEarlierCaptureFirst) {
    down();
    clock.advance(1);
    const fs::path first = *active();
    up();
    // 0.05 s is inside the 0.12 s tail, so the first file is still waiting when the next press
    // comes.
    clock.advance(0.05);
    down();
    ASSERT_TRUE(isDictationRecording());
    EXPECT_NE(active(), first);
    EXPECT_FALSE(Recorder::shared().hasTapPress()) << "no early capture within 5 s of a delayed stop";
    const auto lines = logLines();
    const auto handed = std::ranges::find_if(
        lines, [](const std::string& line) { return line.starts_with("Dictation pipeline: phase=begin "); });
    const auto started = std::ranges::find_if(
        lines, [](const std::string& line) { return line.starts_with("=== recording start ==="); });
    ASSERT_NE(handed, lines.end());
    // `started` is the first recording's line, so the search for the second begins one past it.
    // The hand-over must stand before that second start, proving that the pending tail ran first.
    EXPECT_LT(std::ranges::find(lines, *handed) - lines.begin(),
              std::find_if(std::next(started), lines.end(), [](const std::string& line) {
                  return line.starts_with("=== recording start ===");
              }) - lines.begin());
    EXPECT_TRUE(Recorder::isCaptureFileComplete(first));
    clock.advance(1);
    up();
    clock.advance(0.12);
    EXPECT_EQ(pipelineLines().size(), 2u);
}

TEST_F(DictationKeyTest, ASecondDeathOfTheRouteLosesTheRecordingAndKeepsEveryPiece) {
    down();
    EXPECT_FALSE(flashesRed());
    audio.stopDelivering(builtInUID);
    // Long enough without audio for the route to be declared dead. The first time it is rebuilt
    // and the dictation goes on; the second time the recording is given up.
    clock.advance(1.5);
    ASSERT_EQ(logLinesStarting("⚠ route dead").size(), 1u);
    // Read after the rebuild, so the later increase can be put down to the loss and not to the
    // first failure.
    const auto generation = AppState::shared().indicatorGeneration();
    ASSERT_TRUE(isDictationRecording()) << "rebuilt";
    audio.stopDelivering(builtInUID);
    clock.advance(1.5);
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(logLinesStarting("⚠ route still silent after rebuild").size(), 1u);
    EXPECT_EQ(logCount("⚠ RECORDING LOST: the rebuilt microphone route also rejected capture"), 1);
    EXPECT_TRUE(flashesRed()) << "the loss flashes";
    EXPECT_GT(AppState::shared().indicatorGeneration(), generation);
    // One file from before the rebuild and one from after it: losing the recording deletes
    // neither.
    EXPECT_EQ(captureFiles().size(), 2u);
    // The key was still down when the recording was lost, and its release must not hand anything
    // over.
    up();
    clock.advance(1);
    EXPECT_TRUE(pipelineLines().empty()) << "the release finds no recording";
}

TEST_F(DictationKeyTest, BelowTheReserveAPressShowsTheDialogAndMidDictationTheStopIsARelease) {
    // One byte under the reserve refuses a press; the second half starts at exactly the reserve,
    // which is still allowed.
    capacity = DictationStorage::reserveBytes - 1;
    down();
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(captureFiles().empty()) << "the press's early capture is closed";
    up();

    capacity = DictationStorage::reserveBytes;
    clock.advance(6);
    down();
    ASSERT_TRUE(isDictationRecording());
    // Lowered while the key is down, so the stop comes from the storage check and not from a
    // release. The recording then takes the usual tail and is delivered.
    capacity = DictationStorage::reserveBytes - 1;
    clock.advance(0.5);
    EXPECT_FALSE(isDictationRecording());
    EXPECT_THAT(logLines(),
                ::testing::IsSupersetOf(
                    {"audio: storage reserve crossed mid-dictation; stopping as on key release",
                     "storage: the reserve was crossed mid-dictation; stopping as on key release"}));
    clock.advance(0.2);
    EXPECT_EQ(pipelineLines().size(), 1u);
    EXPECT_EQ(logLines().back(), "storage: the stopped dictation ended (delivered)");
    EXPECT_EQ(notices,
              std::vector<std::string>{
                  "Место на диске кончается, я остановила диктовку. Сказанное — в поле или в меню."});
    // The key is still physically down after the storage stop; this releases it.
    up();
}

TEST_F(DictationKeyTest, AMicrophoneThatNeverRunsRefusesThePressWithARedFlash) {
    audio.scriptCapture(builtInUID, platform::CaptureScript{std::nullopt, false, true});
    down();
    // Both flags are checked, since a refused start must leave neither kind of recording marked as
    // running.
    EXPECT_FALSE(isDictationRecording());
    EXPECT_FALSE(isCommandRecording());
    // The early capture fails first, then both attempts of the press itself. The matcher accepts
    // further lines and does not check their order.
    EXPECT_THAT(logLines(),
                ::testing::IsSupersetOf({"audio: early capture: record()=false; main rebuilds and retries "
                                         "as before",
                                         "⚠ record()=false - rebuilding the recorder and retrying",
                                         "second record()=false",
                                         "⚠ RECORDING DID NOT START: the microphone recorder rejected "
                                         "both attempts"}));
    EXPECT_TRUE(flashesRed());
    up();
}

TEST_F(DictationKeyTest, InToggleModeATapLatchesAndAQuickSecondTapDropsTheCapture) {
    DictationInputMode::store(platform::Defaults::standard(), DictationInputMode::toggle);
    syncEarlyCaptureKeys();
    down();
    // A 0.2 s hold is under the 0.3 s threshold, so the release latches and the recording goes on
    // with the key up.
    clock.advance(0.2);
    up();
    ASSERT_TRUE(isDictationRecording());
    EXPECT_EQ(logLines().back(),
              "dictation keyboard: short release latched the current capture (held 200 ms; "
              "while held: 0 clicks, 0 scrolls, 0 keys)");
    const fs::path file = *active();
    // The second press comes 0.1 s after the latch, inside the 0.3 s window, and is itself held
    // for 0.1 s, so it drops. The capture is then 0.4 s old, under the 1.5 s limit for discarding,
    // and its file goes.
    clock.advance(0.1);
    down();
    clock.advance(0.1);
    up();
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(logLines().back(), "dictation keyboard: double tap (0.4s) - the tap's capture dropped");
    EXPECT_FALSE(fs::exists(file));

    clock.advance(6);
    down();
    clock.advance(0.2);
    up();
    // Two seconds is past the double-tap window, so the next press, however short, stops and
    // delivers instead of dropping.
    clock.advance(2);
    down();
    up();
    EXPECT_FALSE(isDictationRecording()) << "a later press and release stop the latched recording";
    clock.advance(0.12);
    EXPECT_EQ(pipelineLines().size(), 1u);
}

TEST_F(DictationKeyTest, AChordRecordsWhileHeldAndItsKeysAreSwallowed) {
    storeDictationHotkey(testing::key(keyD, testing::control | testing::option));
    // The modifiers go down first so that the D key-down carries both flags and matches the chord.
    down(KeyCode::control);
    down(KeyCode::option);
    down(keyD);
    ASSERT_TRUE(isDictationRecording());
    EXPECT_FALSE(Recorder::shared().hasTapPress()) << "a chord has no early capture";
    // A repeat of the held key must neither end the recording nor type into the editor.
    input.repeatKey(keyD);
    clock.runUntilIdle();
    clock.advance(0.5);
    // Letting go of D alone ends the recording, though Control and Option are still down.
    up(keyD);
    EXPECT_FALSE(isDictationRecording());
    up(KeyCode::option);
    up(KeyCode::control);
    clock.advance(0.12);
    EXPECT_EQ(pipelineLines().size(), 1u);
    // An empty field shows that neither the first D nor its repeat reached the application.
    EXPECT_EQ(editor.field->value(), "");
}

} // namespace
} // namespace marlet
