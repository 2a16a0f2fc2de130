/*
 * Checks microphone sources by rendering short stretches of them and by reading their format,
 * length and events. Rendering takes an explicit frame position, so the tests can ask for any
 * stretch, even one before the start or past the end, without a device or a clock.
 */
#include "platform/audio/MicrophoneSource.hpp"

#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlet::platform {
namespace {

// The buffer starts at 1.0, not 0, so a render that skipped samples it should silence would show
// up. Its size counts every channel: 256 stereo frames need 512 floats.
std::vector<float> rendered(const MicrophoneSource& source, std::int64_t from, std::uint32_t frames) {
    std::vector<float> samples(std::size_t{frames} * source.format().channelCount, 1.0f);
    source.render(from, frames, samples.data());
    return samples;
}

using MicrophoneSourceTest = testing::PlatformTest;

TEST_F(MicrophoneSourceTest, NoiseIsTheSameForTheSameSeedAndSignalsFallSilentOutsideThemselves) {
    const auto a = rendered(MicrophoneSource::noise(42, 0.1f, 16000, 2), 1000, 256);
    EXPECT_EQ(a, rendered(MicrophoneSource::noise(42, 0.1f, 16000, 2), 1000, 256));
    EXPECT_NE(a, rendered(MicrophoneSource::noise(43, 0.1f, 16000, 2), 1000, 256));
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float s) { return std::abs(s) <= 0.1f; }));
    // The bound above also holds for pure silence; a peak over half the amplitude shows there is a
    // signal.
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.05f);
    EXPECT_EQ(rendered(MicrophoneSource::silence(), 5, 4), std::vector<float>(4, 0.0f));

    auto speech = MicrophoneSource::toneSpeech("ab", 48000, 2);
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->format(), AudioFormat::standard(48000, 2));
    const std::int64_t frames = *speech->frames();
    // Each of the six slots lasts 0.08 seconds, which is 3840 frames at 48000 Hz, so "ab" gives
    // 23040 frames.
    EXPECT_EQ(frames, 6 * 3840) << "two lead, two character and two trail frames";
    // Two frames lie inside the signal and two beyond it. With two channels the first four floats
    // are skipped and the last four must be silent.
    const auto edge = rendered(*speech, frames - 2, 4);
    EXPECT_EQ(std::vector<float>(edge.begin() + 4, edge.end()), std::vector<float>(4, 0.0f));
    const auto before = rendered(*speech, -2, 2);
    EXPECT_EQ(before, std::vector<float>(4, 0.0f));
}

TEST_F(MicrophoneSourceTest, ToneSpeechAtOtherRatesIsResampledAndBadTextIsRefused) {
    auto speech = MicrophoneSource::toneSpeech("ab", 44100);
    ASSERT_TRUE(speech);
    // The length scales with the rate: 7680 frames at 16000 Hz become 21168 at 44100 Hz, give or
    // take two for rounding in the resampling.
    EXPECT_NEAR(static_cast<double>(*speech->frames()), 6 * 1280 * 44100.0 / 16000, 2);
    EXPECT_EQ(MicrophoneSource::toneSpeech("a\u00a7b").error().code,
              static_cast<std::int64_t>(MicrophoneSource::Failure::toneText));
    // One rate too low, one too high, no channels, and one channel above the maximum; each is
    // refused with the same code.
    for (auto [rate, channels] :
         {std::pair{1000.0, 1u}, {400000.0, 1u}, {16000.0, 0u}, {16000.0, AudioFormat::maxChannels + 1}}) {
        auto refused = MicrophoneSource::toneSpeech("ab", rate, channels);
        ASSERT_FALSE(refused) << rate << " Hz, " << channels << " channels";
        EXPECT_EQ(refused.error().code, static_cast<std::int64_t>(MicrophoneSource::Failure::toneRate));
    }

    // The events are added out of order, at 2, 0.5 and 1 seconds, and must be listed by time.
    auto timeline = MicrophoneSource::silence().dies(2).sendsEmptyBuffer(0.5).leavesDeviceList(1);
    std::vector<double> times;
    for (const auto& event : timeline.events()) {
        times.push_back(event.at);
    }
    EXPECT_EQ(times, (std::vector<double>{0.5, 1, 2}));
}

} // namespace
} // namespace marlet::platform
