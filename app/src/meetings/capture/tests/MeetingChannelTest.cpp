/*
 * Feeds tones of known length, level and host time into a channel and checks the 16000 Hz file
 * that comes out. Host times place a source on the timeline: the first block sets the origin, and
 * a later source that begins past the file's end is preceded by silence. Each source that heard
 * something leaves a record in closed() with its format, frame range, peaks and gain. Sound passes
 * through a converter that holds some of it back, so exact lengths are checked after
 * replaceSource() or stop() has ended the source.
 */
#include "meetings/capture/MeetingChannel.hpp"

#include "platform/audio/Audio.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <thread>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::AudioFormat;

// Float samples with the channels side by side in one buffer, which is the layout feedTone fills.
AudioFormat interleaved(double rate, std::uint32_t channels) {
    return AudioFormat{rate, channels, AudioFormat::Sample::float32, true};
}

class MeetingChannelTest : public testing::AppTest {
protected:
    std::shared_ptr<MeetingChannel> channel(const std::string& name, const AudioFormat& format) {
        auto made = MeetingChannel::create(name, home() / (name + ".wav"), format);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that has one.
        EXPECT_TRUE(made.has_value());
        return made ? *made : nullptr;
    }
    // `seconds` of a quiet tone, fed from another thread in chunks of 10 ms from host time `host`.
    static void feedTone(MeetingChannel& channel, const AudioFormat& format, double seconds, double host,
                         float amplitude = 0.1f) {
        // Joined before the function returns, so the references it captures stay valid and a test
        // reads the channel only after the last chunk is in.
        std::thread feeder([&] {
            // Frames, not samples: 480 at 48000 Hz, 441 at 44100 Hz, 160 at 16000 Hz.
            auto chunk = static_cast<std::uint32_t>(format.sampleRate / 100);
            std::vector<float> samples(static_cast<std::size_t>(chunk) * format.channelCount);
            // Rounded, because a product that lands just below a whole number would otherwise lose
            // a chunk.
            auto chunks = static_cast<int>(std::lround(seconds * 100));
            for (int n = 0; n < chunks; ++n) {
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    // The phase runs on from chunk to chunk, so no jump at a border adds a click
                    // to the measured peaks.
                    samples[i] =
                        amplitude *
                        static_cast<float>(std::sin(0.05 * static_cast<double>(i + n * samples.size())));
                }
                channel.feed(samples.data(), chunk, format, host + n * 0.01);
            }
        });
        feeder.join();
    }
};

TEST_F(MeetingChannelTest, SourcesOfAnyFormatLandOnOneTimelineWithTheirGapsFilled) {
    auto mic = channel("microphone", interleaved(48000, 2));
    feedTone(*mic, interleaved(48000, 2), 2, 100.0);
    // Counted in frames: 200 chunks of 480, whatever the number of channels.
    EXPECT_EQ(mic->received(), 96000);
    std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
    // Set after the first source was fed, so the one call expected below belongs to the second
    // source.
    mic->setOnGap([&](std::int64_t filled, std::int64_t frames) { gaps.emplace_back(filled, frames); });
    ASSERT_TRUE(mic->replaceSource(interleaved(44100, 1)));
    EXPECT_EQ(mic->originHost(), 100.0) << "the first block sets the origin";
    std::int64_t afterFirst = mic->writer().frames();
    EXPECT_NEAR(static_cast<double>(afterFirst), 32000, 200) << "two seconds of the host clock";

    // The new source's first block comes 1.25 s after the file's end.
    double fileEnd = 100.0 + static_cast<double>(afterFirst) / 16000;
    // 1.25 s at 16000 Hz is the 20000 frames of silence expected below.
    feedTone(*mic, interleaved(44100, 1), 1, fileEnd + 1.25);
    double seconds = mic->stop();
    EXPECT_EQ(mic->paddedFrames(), 20000);
    ASSERT_EQ(gaps.size(), 1u);
    // The second number is the file's length with the silence already in it.
    EXPECT_EQ(gaps[0], std::make_pair(std::int64_t{20000}, afterFirst + 20000));
    auto parts = mic->closed();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].rate, 48000);
    EXPECT_EQ(parts[0].channels, 2u);
    EXPECT_EQ(parts[0].startFrame, 0);
    EXPECT_EQ(parts[0].endFrame, afterFirst);
    EXPECT_EQ(parts[1].rate, 44100);
    EXPECT_EQ(parts[1].startFrame, afterFirst + 20000);
    EXPECT_NEAR(parts[1].rawPeaks.at(0), 0.1f, 1e-3);
    EXPECT_NEAR(seconds, static_cast<double>(afterFirst + 20000) / 16000 + 1, 0.02);
    // A 44-byte WAV header and two bytes for each frame, so the file on disk holds one 16-bit
    // channel with nothing missing at its end.
    EXPECT_EQ(fs::file_size(home() / "microphone.wav"),
              44 + 2 * static_cast<std::uintmax_t>(mic->writer().frames()));
}

// A resampler keeps its latest input back, and without a flush each source would end a little
// short. The flush is checked on both ways out, replaceSource() and stop(). 48000 to 16000 Hz is a
// whole ratio of 3 and gives exactly 16000 frames; 44100 Hz is not, so one frame of rounding is
// allowed.
TEST_F(MeetingChannelTest, ASourceThatEndsLeavesNothingInTheResampler) {
    auto mic = channel("microphone", interleaved(48000, 2));
    feedTone(*mic, interleaved(48000, 2), 1, 100.0);
    ASSERT_TRUE(mic->replaceSource(interleaved(44100, 1)));
    EXPECT_EQ(mic->writer().frames(), 16000) << "a changed source: the old one's second whole";
    ASSERT_EQ(mic->closed().size(), 1u);
    EXPECT_EQ(mic->closed()[0].endFrame, 16000);

    // Begins exactly at the file's end, so no silence hides a missing tail.
    feedTone(*mic, interleaved(44100, 1), 1, 101.0);
    mic->stop();
    EXPECT_NEAR(static_cast<double>(mic->writer().frames()), 32000, 1) << "a stop: the last second whole";
}

TEST_F(MeetingChannelTest, ALateSystemChannelBeginsWithTheSilenceBeforeIt) {
    auto system = channel("system", interleaved(48000, 2));
    system->setOriginIfUnset(50.0);
    system->setOriginIfUnset(99.0);
    // The first block comes 0.4 s after the origin of 50.0, which makes 0.4 * 16000 = 6400 frames
    // of silence. Had the second origin counted, the block would lie before it.
    feedTone(*system, interleaved(48000, 2), 1, 50.4, 0.1f);
    system->stop();
    EXPECT_EQ(system->originHost(), 50.0) << "set once";
    EXPECT_EQ(system->paddedFrames(), 6400);
    EXPECT_EQ(system->closed().at(0).startFrame, 6400);
}

TEST_F(MeetingChannelTest, AChunkOfAnotherFormatStartsASourceAtItsPlaceAndIsKept) {
    // The device reported one format and the tap delivers another from its first buffer on.
    auto mic = channel("microphone", interleaved(44100, 1));
    // 960 floats are 480 stereo frames, or 10 ms at 48000 Hz.
    std::vector<float> stereo(960, 0.25f);
    EXPECT_EQ(mic->feed(stereo.data(), 480, interleaved(48000, 2), 100.0),
              MeetingChannel::Fed::startedSource);
    EXPECT_EQ(mic->feed(stereo.data(), 480, interleaved(48000, 2), 100.01), MeetingChannel::Fed::kept);
    // Two chunks of 10 ms and 1.98 s make the 2 s, or 96000 frames, counted next. The chunk that
    // started the source is among them.
    feedTone(*mic, interleaved(48000, 2), 1.98, 100.02);
    EXPECT_EQ(mic->received(), 96000);
    // A device change half a second after the file's end: its source follows that silence.
    feedTone(*mic, interleaved(16000, 1), 1, 102.5);
    EXPECT_NEAR(mic->stop(), 3.5, 1.0 / 16000);
    EXPECT_EQ(mic->mismatched(), 0);
    EXPECT_EQ(mic->originHost(), 100.0) << "the file begins at the first buffer";
    // The first source ends at 102.0 and the next begins at 102.5: 0.5 * 16000 = 8000 frames, so
    // it runs from 32000 + 8000 = 40000 to 56000.
    EXPECT_EQ(mic->paddedFrames(), 8000);
    const auto parts = mic->closed();
    ASSERT_EQ(parts.size(), 2u) << "the reported format heard nothing and leaves no record";
    EXPECT_EQ(parts[0].rate, 48000);
    EXPECT_EQ(parts[0].channels, 2u);
    EXPECT_EQ(parts[0].startFrame, 0);
    EXPECT_EQ(parts[0].endFrame, 32000) << "every frame handed out";
    // The tone peaks at only 0.1, so a peak of 0.25 shows that the first two chunks were measured
    // too.
    EXPECT_NEAR(parts[0].rawPeaks.at(0), 0.25f, 1e-6);
    EXPECT_EQ(parts[1].rate, 16000);
    EXPECT_EQ(parts[1].startFrame, 40000);
    EXPECT_EQ(parts[1].endFrame, 56000);
}

TEST_F(MeetingChannelTest, ARateOrAChannelCountOfItsOwnMakesAChunkStartASource) {
    // Each format differs from the channel's in one respect only, the rate or the channel count,
    // so a comparison that left out either would fail here.
    for (const AudioFormat& other : {interleaved(44100, 1), interleaved(48000, 2)}) {
        SCOPED_TRACE(other.description());
        auto mic = channel("microphone", interleaved(48000, 1));
        feedTone(*mic, interleaved(48000, 1), 1, 10.0);
        // Large enough for 480 frames of either format; the mono one uses the first half.
        std::vector<float> chunk(960, 0.25f);
        EXPECT_EQ(mic->feed(chunk.data(), 480, other, 11.0), MeetingChannel::Fed::startedSource);
        mic->stop();
        const auto parts = mic->closed();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1].rate, other.sampleRate);
        EXPECT_EQ(parts[1].channels, other.channelCount);
    }
}

TEST_F(MeetingChannelTest, AChunkOfAFormatNoConverterTakesIsCountedAndTheSourceStays) {
    auto mic = channel("microphone", interleaved(48000, 1));
    feedTone(*mic, interleaved(48000, 1), 1, 10.0);
    // Scripted after the channel has its own converter, so only the attempt to change the source
    // is refused.
    platform.shared<platform::Audio>().scriptConverters(platform::AudioConverter::Script::refusing());
    std::vector<float> stereo(960, 0.5f);
    EXPECT_EQ(mic->feed(stereo.data(), 480, interleaved(44100, 2), 11.0), MeetingChannel::Fed::refused);
    // The refused frames are counted here and left out of received(), so none of them is lost
    // unseen.
    EXPECT_EQ(mic->mismatched(), 480);
    EXPECT_EQ(mic->received(), 48000);
    feedTone(*mic, interleaved(48000, 1), 1, 11.01);
    EXPECT_EQ(mic->received(), 96000) << "the source goes on";
    mic->stop();
    ASSERT_EQ(mic->closed().size(), 1u);
    // Two seconds of accepted sound. The 10 ms of the refused chunk add no silence within the
    // running source, or this would be 32160.
    EXPECT_EQ(mic->closed()[0].endFrame, 32000);
}

TEST_F(MeetingChannelTest, SixChannelsAreMixed) {
    auto mic = channel("microphone", interleaved(48000, 6));
    feedTone(*mic, interleaved(48000, 6), 1, 10.0);
    mic->stop();
    auto parts = mic->closed();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].mixed);
    // Peaks are kept for each incoming channel, before the mix.
    EXPECT_EQ(parts[0].rawPeaks.size(), 6u);
    EXPECT_GT(parts[0].writtenPeak, 0.05f);
}

TEST_F(MeetingChannelTest, ALaterQuieterSourceIsRaisedToTheFirstSourcesFloor) {
    // The first run is the first source that heard anything: a reported format the tap never
    // delivered is none.
    for (const AudioFormat& reported : {interleaved(16000, 1), interleaved(44100, 2)}) {
        SCOPED_TRACE(reported.description());
        auto mic = channel("microphone", reported);
        feedTone(*mic, interleaved(16000, 1), 3, 0, 0.01f);
        // The same format again still closes the source and opens a new one with a record of its
        // own.
        ASSERT_TRUE(mic->replaceSource(interleaved(16000, 1)));
        feedTone(*mic, interleaved(16000, 1), 1, 3, 0.001f);
        mic->stop();
        auto parts = mic->closed();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].gainDB, 0) << "the first run only measures";
        ASSERT_TRUE(parts[0].floorDB);
        // A sine of amplitude 0.01 has an RMS of about 0.00707, which is -43 dB.
        EXPECT_NEAR(*parts[0].floorDB, -43, 0.5);
        EXPECT_NEAR(parts[1].gainDB, 20, 0.5) << "20 dB quieter: raised by 20 dB";
        EXPECT_FALSE(parts[1].gainLimited);
    }
}

TEST_F(MeetingChannelTest, OverloadIsReportedOnceAfterTenSeconds) {
    auto mic = channel("microphone", interleaved(16000, 1));
    // At amplitude 2.0 the sine is beyond full scale wherever its absolute value exceeds 0.5,
    // about two thirds of the time.
    feedTone(*mic, interleaved(16000, 1), 4, 0, 2.0f);
    ASSERT_TRUE(mic->replaceSource(interleaved(16000, 1)));
    EXPECT_TRUE(logLinesStarting("⚠ MEETING/microphone: overload").empty()) << "under 10 s";
    // 4 s and 8 s are each under the limit, so the warning depends on a count that goes on from
    // one source to the next: 4 + 8 = 12 s.
    feedTone(*mic, interleaved(16000, 1), 8, 4, 2.0f);
    ASSERT_TRUE(mic->replaceSource(interleaved(16000, 1)));
    feedTone(*mic, interleaved(16000, 1), 2, 12, 2.0f);
    mic->stop();
    auto lines = logLinesStarting("⚠ MEETING/microphone: overload");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(
        lines[0],
        ::testing::MatchesRegex(
            R"(⚠ MEETING/microphone: overload, [0-9.]+% of samples clipped - recognition will suffer\. .*)"));
}

TEST_F(MeetingChannelTest, SixtySecondsOfFramesStopAtSixty) {
    auto mic = channel("microphone", interleaved(16000, 1));
    mic->startTimer();
    for (int second = 0; second < 60; ++second) {
        // Feeding and clock take turns, a second each, so the timer can empty the channel before
        // the next second comes in.
        feedTone(*mic, interleaved(16000, 1), 1, second);
        clock.advance(1.0, platform::ManualClock::Main::runs);
    }
    // Checked before stop(), which would write the rest itself and hide a timer that never ran.
    EXPECT_GT(mic->writer().frames(), 0) << "the timer drains";
    EXPECT_NEAR(mic->stop(), 60.0, 0.01);
    // A rate of 0 gives no usable converter, so creation returns an error and no channel.
    auto refused = MeetingChannel::create("system", home() / "s.wav", interleaved(0, 2));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, "MeetingChannel");
    EXPECT_THAT(refused.error().description, ::testing::StartsWith("cannot build a converter from "));
}

} // namespace
} // namespace marlet
