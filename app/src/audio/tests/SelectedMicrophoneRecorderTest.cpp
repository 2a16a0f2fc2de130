/*
 * Runs SelectedMicrophoneRecorder against scripted microphones and converters and compares the
 * written file, the level, the liveness answer and the timing marks with what was delivered. Sound
 * arrives in buffers of 1024 frames as the clock advances, which lets the tests predict sample
 * counts. Input at 16 kHz mono goes straight to the file; other formats pass through a converter
 * that has to be drained at the stop or at a format change. The remaining tests script failures of
 * the converter, the buffers, the session and the file, and check what is logged and what stays on
 * disk.
 */
#include "audio/SelectedMicrophoneRecorder.hpp"

#include "audio/CaptureErrors.hpp"
#include "audio/Recorder.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "platform/audio/AudioFile.hpp"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

namespace marlet {
namespace {

using platform::AudioConverter;
using platform::AudioDeviceDescription;
using platform::AudioFormat;
using platform::MicrophoneSource;

const DictationMicrophone builtInDevice{AudioDeviceDescription::builtInMicrophoneUID, "Built-in Microphone",
                                        platform::AudioTransport::builtIn,
                                        platform::AudioDataSource::internalMicrophone};

using testing::samplesOf;

// The 16 kHz frames of the whole buffers a capture of `seconds` at `rate` receives.
double delivered(double rate, double seconds) {
    // A buffer that is not full at the stop never arrives, hence the floor. For 48000 Hz and 3 s:
    // 144000 / 1024 = 140.6, so 140 buffers or 143360 frames, which become 47786.67 frames at 16
    // kHz. The result can be fractional, so callers compare with a tolerance.
    return std::floor(seconds * rate / 1024) * 1024 * 16000 / rate;
}

class SelectedMicrophoneRecorderTest : public testing::CaptureTest {
protected:
    std::shared_ptr<SelectedMicrophoneRecorder> make(DictationMicrophone input = builtInDevice) {
        // Reserves a fresh path and remembers it in `url`, so after several calls `url` names the
        // file of the latest recorder.
        url = *Recorder::makeCaptureURL();
        return SelectedMicrophoneRecorder::make(url, Recorder::captureSettings(), input,
                                                [this](std::string_view mark, platform::Date) {
                                                    // Marks can come from the thread that delivers audio
                                                    // while the test reads the list, so both sides take
                                                    // the lock.
                                                    std::lock_guard lock(marksMutex);
                                                    marks.emplace_back(mark);
                                                });
    }
    void play(MicrophoneSource source) {
        audio.play(AudioDeviceDescription::builtInMicrophoneUID, std::move(source));
    }
    static MicrophoneSource tone(const std::string& text, double rate, std::uint32_t channels) {
        // The dereference requires a text that the tone generator can encode.
        return *MicrophoneSource::toneSpeech(text, rate, channels);
    }
    std::vector<std::string> takeMarks() {
        std::lock_guard lock(marksMutex);
        // Empties the list while returning it, so a test sees just the marks made since its
        // previous call.
        return std::exchange(marks, {});
    }

    std::filesystem::path url;
    std::mutex marksMutex;
    std::vector<std::string> marks;
};

TEST_F(SelectedMicrophoneRecorderTest, SixteenKilohertzMonoIsWrittenAsItComesAndMeasured) {
    // A converter that refuses to work would break the recording, so success here shows that
    // matching input bypasses conversion.
    audio.scriptConverters(AudioConverter::Script::refusing());
    play(MicrophoneSource::noise(7, 0.5f, 16000, 1));
    auto recorder = make();
    ASSERT_TRUE(recorder->prepareToRecord());
    EXPECT_EQ(bytesOf(url).size(), 44u) << "prepared: the file has its header";
    ASSERT_TRUE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());
    // No buffer has arrived yet, and the meter reports that as silence.
    EXPECT_EQ(recorder->averagePower(0), -160);
    EXPECT_EQ(takeMarks(), (std::vector<std::string>{"session", "mic-running"}));
    clock.advance(0.7);
    EXPECT_EQ(recorder->hasLiveInput(), true);
    EXPECT_GT(recorder->averagePower(0), -20) << "uniform noise of peak 0.5 is about -10.8 dB";
    auto perBuffer = takeMarks();
    // 0.7 s at 16 kHz is 11200 frames, or 10 full buffers, and a loud buffer makes two marks.
    ASSERT_EQ(perBuffer.size(), 2u * 10) << "every written buffer marks; the timing keeps the first";
    EXPECT_EQ(std::vector(perBuffer.begin(), perBuffer.begin() + 2),
              (std::vector<std::string>{"first-audio", "first-voice"}));

    audio.stopDelivering(AudioDeviceDescription::builtInMicrophoneUID);
    // The last buffer came at 0.64 s. At 1.15 s the gap is 0.51 s, past the meter's limit but
    // within the liveness limit; at 1.6 s it is 0.96 s and both have run out.
    clock.advance(0.45);
    EXPECT_EQ(recorder->averagePower(0), -160) << "no buffer for 0.4 s";
    EXPECT_EQ(recorder->hasLiveInput(), true);
    clock.advance(0.45);
    EXPECT_EQ(recorder->hasLiveInput(), false) << "no buffer for 0.8 s";

    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(recorder->finalizedCleanly());
    EXPECT_TRUE(Recorder::isCaptureFileComplete(url));
    const auto written = samplesOf(url);
    // The ten buffers hold 10240 samples, above the 9600 asked for.
    EXPECT_GE(written.size(), 0.6 * 16000);
    EXPECT_EQ(written.size() % 1024, 0u) << "whole buffers, unconverted";
}

// The meter reads digital silence as -160 dB, never as minus infinity, and the first voice is the
// first buffer louder than -50 dB.
TEST_F(SelectedMicrophoneRecorderTest, DigitalSilenceReadsMinus160AndOnlyALevelAboveMinus50IsAVoice) {
    audio.scriptConverters(AudioConverter::Script::refusing());
    struct Case {
        const char* name;
        MicrophoneSource source;
        float lowest;
        float highest;
        bool voice;
    };
    // Uniform noise of peak p has a level of 20 log10(p / sqrt(3)) dB.
    const Case cases[] = {
        {"digital silence", MicrophoneSource::silence(16000, 1), -160, -160, false},
        {"noise at -50.5 dB", MicrophoneSource::noise(5, 0.00517f, 16000, 1), -50.9f, -50.1f, false},
        {"noise at -49.5 dB", MicrophoneSource::noise(5, 0.00580f, 16000, 1), -49.9f, -49.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.source);
        auto recorder = make();
        ASSERT_TRUE(recorder->record());
        // Throws away the marks made by starting the session, so the first mark below belongs to a
        // buffer.
        takeMarks();
        clock.advance(0.3);
        const float level = recorder->averagePower(0);
        EXPECT_GE(level, c.lowest);
        EXPECT_LE(level, c.highest);
        const auto buffers = takeMarks();
        ASSERT_FALSE(buffers.empty());
        // Even digital silence marks the first audio, since that mark needs a written buffer and
        // no loudness.
        EXPECT_EQ(buffers.front(), "first-audio");
        EXPECT_EQ(std::ranges::count(buffers, "first-voice") > 0, c.voice);
        recorder->stop();
    }
}

TEST_F(SelectedMicrophoneRecorderTest, OtherRatesAreConvertedAndDrainedAtTheStop) {
    for (double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        auto recorder = make();
        // Two channels, so mixing down to mono is exercised along with the change of rate.
        play(tone("one two three", rate, 2));
        ASSERT_TRUE(recorder->record());
        clock.advance(3.0);
        recorder->stop();
        const auto written = samplesOf(url);
        // For 44100 Hz the expected count is 129 buffers, or 47925.99 frames. Samples left inside
        // the converter at the stop would push the result out of the tolerance of 2.
        EXPECT_NEAR(static_cast<double>(written.size()), delivered(rate, 3.0), 2)
            << "nothing held back in the converter";
        if (rate == 48000) {
            EXPECT_EQ(tone::ToneSpeech::decode(written), "one two three");
        }
    }
}

TEST_F(SelectedMicrophoneRecorderTest, AFormatChangeDrainsTheOldConverterFirst) {
    // Rate and channel count both change after one second, so the first converter cannot go on
    // with the new buffers.
    play(tone("first then second", 48000, 1).changesFormat(1.0, AudioFormat::standard(44100, 2)));
    auto recorder = make();
    ASSERT_TRUE(recorder->record());
    clock.advance(2.5);
    recorder->stop();
    EXPECT_TRUE(recorder->finalizedCleanly());
    // The first second counts in full: with whole buffers alone it would give 15701 frames, not
    // 16000. The rest is 64 buffers at 44100 Hz, or 23777.23 frames. Losing the old converter's
    // tail would make the sum fall short.
    EXPECT_NEAR(static_cast<double>(samplesOf(url).size()), 16000 + delivered(44100, 1.5), 2);
}

TEST_F(SelectedMicrophoneRecorderTest, ADrainThatNeverEndsFailsTheFinalisationAndKeepsTheFile) {
    audio.scriptConverters(AudioConverter::Script::draining(AudioConverter::Script::Drain::neverEnds));
    play(MicrophoneSource::noise(1, 0.3f, 48000, 1));
    auto recorder = make();
    ASSERT_TRUE(recorder->record());
    clock.advance(0.5);
    // stop() has to return although the converter never reports its end, and it says so through
    // finalizedCleanly().
    recorder->stop();
    EXPECT_FALSE(recorder->finalizedCleanly());
    EXPECT_EQ(logLinesStarting("audio: converter finalization failed"),
              std::vector<std::string>{
                  "audio: converter finalization failed; captured file retained: The operation "
                  "couldn’t be completed. (Marlet.AudioConversion error 7.)"});
    // 23 buffers arrive in 0.5 s, about 7850 frames after conversion; the lower bound leaves room
    // for what the converter still held.
    EXPECT_GT(samplesOf(url).size(), 7000u);
}

TEST_F(SelectedMicrophoneRecorderTest, AFailedWriteStopsTheCaptureOfThisFile) {
    audio.scriptConverters(AudioConverter::Script::answeringErrorStatus());
    play(MicrophoneSource::noise(1, 0.3f, 48000, 1));
    auto recorder = make();
    ASSERT_TRUE(recorder->record());
    clock.advance(0.5);
    // The microphone is still delivering, so this is not the 0.8 s timeout: the failed write
    // itself makes the input count as dead, which lets a watchdog react.
    EXPECT_EQ(recorder->hasLiveInput(), false);
    EXPECT_EQ(recorder->averagePower(0), -160);
    EXPECT_EQ(
        logLinesStarting("audio: selected microphone buffer write failed"),
        std::vector<std::string>{"audio: selected microphone buffer write failed: The operation couldn’t be "
                                 "completed. (Marlet.AudioConversion error 3.)"})
        << "once: later buffers are dropped";
    recorder->stop();
    // The header is there and no audio follows, because the very first conversion failed.
    EXPECT_EQ(bytesOf(url).size(), 44u);
}

TEST_F(SelectedMicrophoneRecorderTest, BuffersThatCannotBeTakenAreDroppedSilently) {
    // The odd buffers come on top of the regular ones. None of them may end the recording, unlike
    // a failed write.
    play(MicrophoneSource::noise(3, 0.3f, 16000, 1)
             .sendsEmptyBuffer(0.1)
             .sendsOversizeBuffer(0.2)
             .sendsUnreadableBuffer(0.3)
             .sendsOversizeBuffer(0.4, 131072));
    auto recorder = make();
    ASSERT_TRUE(recorder->record());
    clock.advance(0.64);
    recorder->stop();
    // 0.64 s are exactly 10 regular buffers, so the total is 10240 + 131072 = 141312. The first
    // oversize buffer adds nothing, while the one of 131072 frames is accepted.
    EXPECT_EQ(samplesOf(url).size(), 10u * 1024 + 131072) << "the largest buffer that is taken is written";
    EXPECT_TRUE(logLinesStarting("audio: selected microphone").empty());
}

TEST_F(SelectedMicrophoneRecorderTest, TheDeviceMustBeThereAndTheSessionMustTakeItAndRun) {
    const DictationMicrophone gone{"Gone", "Gone", platform::AudioTransport::usb, std::nullopt};
    // An unknown device gives error 1; the scripted refusal after it gives error 2, so the log
    // tells the two apart.
    EXPECT_FALSE(make(gone)->record());
    audio.scriptCapture(AudioDeviceDescription::builtInMicrophoneUID,
                        platform::CaptureScript{std::nullopt, true, false});
    EXPECT_FALSE(make()->record());
    EXPECT_EQ(logLinesStarting("audio: selected microphone acquisition failed"),
              (std::vector<std::string>{
                  "audio: selected microphone acquisition failed: The operation couldn’t be completed. "
                  "(Marlet.Microphone error 1.)",
                  "audio: selected microphone acquisition failed: The operation couldn’t be completed. "
                  "(Marlet.Microphone error 2.)"}));

    audio.scriptCapture(AudioDeviceDescription::builtInMicrophoneUID,
                        platform::CaptureScript{std::nullopt, false, true});
    auto silent = make();
    EXPECT_FALSE(silent->record());
    EXPECT_FALSE(silent->isRecording());
    // Still two lines: the third failure returns false without logging one of its own.
    EXPECT_EQ(logLinesStarting("audio: selected microphone").size(), 2u)
        << "the caller logs a session that does not run";

    std::filesystem::remove(url);
    // The link points at a file that does not exist. Preparing must fail instead of following it,
    // or the audio would be created at the link's target.
    std::filesystem::create_symlink(temporary() / "elsewhere", url);
    EXPECT_FALSE(SelectedMicrophoneRecorder::make(url, Recorder::captureSettings(), builtInDevice, nullptr)
                     ->prepareToRecord());
    EXPECT_FALSE(std::filesystem::exists(temporary() / "elsewhere"));
    EXPECT_TRUE(logLinesStarting("audio: selected microphone file preparation failed: create ").size() == 1);
}

} // namespace
} // namespace marlet
