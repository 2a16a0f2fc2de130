/*
 * Drives a meeting recording with scripted sound sources, moves a manual clock past the moment
 * they fail, and reads the log to see how the recorder noticed and answered. A script set before
 * start() shapes the recording from its first buffer, while one set after it meets only the later
 * restarts, so the order of script, start and clock steps decides what a test proves. Lookups
 * match the start of a line, so a line with ⚠ and the same words without it are counted apart. The
 * length that stop() returns shows whether lost time was made up in the file.
 */
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "platform/audio/Audio.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;

const std::string watchedMic = platform::AudioDeviceDescription::builtInMicrophoneUID;

class MeetingCaptureWatchTest : public testing::AppTest {
protected:
    platform::Audio& audio = platform.shared<platform::Audio>();
    MeetingCapture recorder{MeetingCapture::Effects{}};

    // Consent is marked before a test body can call start().
    MeetingCaptureWatchTest() { MeetingConsent::markWarned(); }
    // Ends the recording of a test that does not stop it itself. After a test that did, this is a
    // second stop, which has to stay harmless.
    ~MeetingCaptureWatchTest() override { recorder.stop(); }

    // The recording times of the lines that start with `prefix`, read after it.
    std::vector<double> timesAfter(const std::string& prefix) {
        // std::stod reads the leading number and ignores the text behind it, but throws if no
        // number follows, so a prefix must end right before the time.
        std::vector<double> times;
        for (const auto& line : logLinesStarting(prefix)) {
            times.push_back(std::stod(line.substr(prefix.size())));
        }
        return times;
    }
};

TEST_F(MeetingCaptureWatchTest, AMicrophoneThatDiesIsRestartedAndConfirmedByNewAudio) {
    audio.play(watchedMic, platform::MicrophoneSource::noise(1, 0.3f).dies(10));
    ASSERT_TRUE(recorder.start());
    // The sound ends at 10 s, so these 20 s leave room for the stall to be seen, one restart and
    // its confirmation.
    clock.advance(20);
    const auto stalled = logLinesStarting("⚠ meeting/mic: the file has not grown for ");
    ASSERT_EQ(stalled.size(), 1u);
    EXPECT_THAT(stalled[0], HasSubstr("; the audio engine is stopped"))
        << "the engine stops when its input dies";
    const auto attempts = timesAfter("meeting/mic: restart attempt 1 at ");
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_GE(attempts[0], 13.0);
    EXPECT_LE(attempts[0], 14.6) << "0.3 s after the stall is seen";
    EXPECT_THAT(logLinesStarting("meeting/mic: restart attempt 1 at ")[0],
                HasSubstr("engine started, input 48000 Hz 1 ch (device 48000 Hz 1 ch, node 48000 Hz 1 ch)"));
    const auto delivers = logLinesStarting("meeting/mic: the microphone delivers again at ");
    ASSERT_EQ(delivers.size(), 1u);
    EXPECT_THAT(delivers[0], HasSubstr(", attempt 1"));
    EXPECT_EQ(logLinesStarting("meeting/mic: the file grows again at ").size(), 1u);
    // The same words behind ⚠ would mean a failed attempt; the first one has to succeed.
    EXPECT_TRUE(logLinesStarting("⚠ meeting/mic: restart attempt").empty());
    const auto finished = recorder.stop();
    EXPECT_NEAR(finished->seconds, 20, 0.6) << "the gap is filled with silence";
}

TEST_F(MeetingCaptureWatchTest, FailingRestartsBackOffUpToEightSecondsAndTheNextGoodOneRecovers) {
    audio.play(watchedMic, platform::MicrophoneSource::noise(1, 0.3f).dies(10));
    ASSERT_TRUE(recorder.start());
    clock.advance(10);
    // Set only after the recording has started, so that the restarts meet the error and the first
    // engine does not.
    audio.scriptEngines({.startError = platform::AudioError{"com.apple.coreaudio.avfaudio", -10868, "busy"}});
    // Six failures fit in here. With the first at 13 to 14.6 s, the waits of 0.5 + 1 + 2 + 4 + 8 =
    // 15.5 s put the sixth at 28.5 to 30.1 s, and another 8 s puts the seventh past 36 s, where
    // this step ends.
    clock.advance(26);
    std::vector<double> failures;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        const auto at = timesAfter("⚠ meeting/mic: restart attempt " + std::to_string(attempt) + " at ");
        ASSERT_EQ(at.size(), 1u) << attempt;
        failures.push_back(at[0]);
    }
    const std::vector<double> backOff = {0.5, 1, 2, 4, 8};
    for (std::size_t i = 0; i < backOff.size(); ++i) {
        EXPECT_NEAR(failures[i + 1] - failures[i], backOff[i], 0.05) << "after attempt " << i + 1;
    }
    EXPECT_THAT(
        logLinesStarting("⚠ meeting/mic: restart attempt 1 at ")[0],
        HasSubstr("failed: engine start -10868 (device 48000 Hz 1 ch, node 48000 Hz 1 ch); next in 0.5 s"));
    // An empty script lets engines start again before attempt 7 is due.
    audio.scriptEngines({});
    clock.advance(10);
    EXPECT_EQ(logLinesStarting("meeting/mic: restart attempt 7 at ").size(), 1u);
    EXPECT_THAT(logLinesStarting("meeting/mic: the microphone delivers again at ").at(0),
                HasSubstr("attempt 7"));
    // The clock moved 10 + 26 + 10 = 46 s, so the long outage counts in the file's length as well.
    EXPECT_NEAR(recorder.stop()->seconds, 46, 0.6);
}

TEST_F(MeetingCaptureWatchTest, ARestartWhoseEngineGivesNoBufferInThreeSecondsIsTriedAgain) {
    audio.play(watchedMic, platform::MicrophoneSource::noise(1, 0.3f).dies(10));
    ASSERT_TRUE(recorder.start());
    clock.advance(10);
    // The engine starts without an error but its tap hands over nothing, so a successful start
    // alone must not count as recovery.
    audio.scriptEngines({.silentTap = true});
    clock.advance(12);
    const auto silent =
        logLinesStarting("⚠ meeting/mic: restart attempt 1 started the engine but no buffer came in 3 s");
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_THAT(silent[0], HasSubstr("; next in 0.5 s"));
    // Both attempts are logged without ⚠ because their engines did start; the missing buffer is
    // reported on a line of its own.
    const auto first = timesAfter("meeting/mic: restart attempt 1 at ");
    const auto second = timesAfter("meeting/mic: restart attempt 2 at ");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GE(second[0] - first[0], 3.0) << "the confirmation is awaited for 3 s";
    // 3 s of waiting and 0.5 s of back-off make about 3.5 s; the rest of the range is slack.
    EXPECT_LE(second[0] - first[0], 4.6) << "then the next attempt follows its back-off";
    audio.scriptEngines({});
    clock.advance(10);
    EXPECT_EQ(logLinesStarting("meeting/mic: the microphone delivers again at ").size(), 1u);
}

TEST_F(MeetingCaptureWatchTest, ATapThatChangesItsFormatIsFollowedOnceAndNeedsNoRestart) {
    // Rate and channel count both change at 5 s while sound keeps coming, so the file keeps
    // growing and there is no stall to repair.
    audio.play(watchedMic, platform::MicrophoneSource::noise(1, 0.3f, 48000, 2)
                               .changesFormat(5, platform::AudioFormat::standard(44100, 1)));
    ASSERT_TRUE(recorder.start());
    clock.advance(10);
    EXPECT_EQ(logLinesStarting("meeting/mic: the tap delivers ").size(), 1u);
    EXPECT_EQ(
        logLinesStarting("meeting/mic: the tap delivers ").at(0),
        "meeting/mic: the tap delivers 44100 Hz 1 ch, not the format asked for - the channel follows it");
    const auto reconfigured = logLinesStarting("⚠ meeting/mic: the input device was reconfigured at ");
    ASSERT_EQ(reconfigured.size(), 1u);
    EXPECT_THAT(reconfigured[0], HasSubstr("the audio engine is still running"));
    EXPECT_THAT(reconfigured[0], HasSubstr("the input is now 44100 Hz, 1 ch, device Built-in Microphone"));
    // The reconfiguration is looked into, and the running engine is then left alone.
    EXPECT_EQ(logLinesStarting("meeting/mic: restart not needed at ").size(), 1u);
    EXPECT_TRUE(logLinesStarting("⚠ meeting/mic: the file has not grown").empty());
    EXPECT_NEAR(recorder.stop()->seconds, 10, 0.6);
}

TEST_F(MeetingCaptureWatchTest, ASilentSystemFileIsReportedButNeverRestarted) {
    audio.play(watchedMic, platform::MicrophoneSource::noise(1, 0.3f));
    // Only the system side falls silent, after 4 s; the microphone plays on through the whole
    // test.
    audio.processTaps().script({.stopsDeliveringAfter = 4.0});
    ASSERT_TRUE(recorder.start());
    clock.advance(12);
    const auto stalled = logLinesStarting("⚠ meeting/system: the file has not grown for ");
    ASSERT_EQ(stalled.size(), 1u);
    // The line ends here, without the engine state that a microphone stall adds.
    EXPECT_THAT(stalled[0], ::testing::EndsWith(" s of recording"));
    EXPECT_TRUE(logLinesStarting("meeting/mic: restart").empty());
    EXPECT_TRUE(logLinesStarting("⚠ meeting/mic").empty());
}

} // namespace
} // namespace marlet
