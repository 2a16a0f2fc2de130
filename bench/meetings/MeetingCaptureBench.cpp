#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingChannel.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/SystemAudioTap.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/PCMBuffer.hpp"
#include "tests/support/BenchDesk.hpp"
#include "tests/support/allocation/ReplacedAllocation.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace marlet;

namespace {

// The channels drain what was fed every 0.5 s; the benchmarks let the clock run outside the
// timing after about that much audio.
constexpr double feedDrainPeriod = 0.5;

// One hour of 100 ms levels.
constexpr std::size_t hourOfLevels = 36000;

std::vector<float> hourEnvelope(double phase) {
    std::vector<float> levels(hourOfLevels);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        levels[k] = (k / 10) % 11 < 8 ? 0.05f + 0.02f * std::sin(static_cast<float>(k) * 0.1f + phase) : 0.0f;
    }
    return levels;
}

// The baseline of the echo check: one pass summing both envelopes.
void BM_SumTwoHourEnvelopes(benchmark::State& state) {
    const auto mic = hourEnvelope(0);
    const auto system = hourEnvelope(0.5);
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < hourOfLevels; ++i) {
            sum += mic[i] + system[i];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumTwoHourEnvelopes)->Unit(benchmark::kMicrosecond);

void BM_EchoCorrelationOfAnHour(benchmark::State& state) {
    const auto mic = hourEnvelope(0);
    const auto system = hourEnvelope(0.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingCapture::envelopeCorrelation(mic, system));
    }
}
BENCHMARK(BM_EchoCorrelationOfAnHour)->Unit(benchmark::kMicrosecond);

// Times `feed` of `frames` frames of 48 kHz audio at the clock's uptime, counting the allocations it
// makes, with the clock run outside the timing after each drain period of audio.
template <class Feed>
void timeFeeds(benchmark::State& state, platform::ManualClock& clock, std::uint32_t frames,
               const Feed& feed) {
    const int perDrain = static_cast<int>(feedDrainPeriod * 48000 / frames);
    std::uint64_t allocations = 0;
    int fed = 0;
    for (auto _ : state) {
        const auto before = marlet::testing::allocationsOfThisThread();
        feed(clock.uptime());
        allocations += marlet::testing::allocationsOfThisThread() - before;
        if (++fed % perDrain == 0) {
            state.PauseTiming();
            clock.advance(feedDrainPeriod);
            state.ResumeTiming();
        }
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The microphone feed of a running recording, per buffer of 4,096 frames of 48 kHz stereo as the
// engine hands them (one plane per channel, which the feed interleaves).
void BM_MicrophoneFeedPerBuffer(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    desk.platform.shared<platform::Audio>().play(platform::AudioDeviceDescription::builtInMicrophoneUID,
                                                 platform::MicrophoneSource::noise(1, 0.3f, 48000, 2));
    MeetingConsent::markWarned();
    MeetingCapture recorder{MeetingCapture::Effects{}};
    if (!recorder.start()) {
        state.SkipWithError("the recording did not start");
        return;
    }
    constexpr std::uint32_t frames = MeetingCapture::tapBufferFrames;
    auto buffer = *platform::PCMBuffer::make(platform::AudioFormat::standard(48000, 2), frames);
    buffer.setFrameLength(frames);
    for (std::uint32_t c = 0; c < 2; ++c) {
        for (std::uint32_t f = 0; f < frames; ++f) {
            buffer.floatChannelData(c)[f] = 0.2f * std::sin(static_cast<float>(f) * 0.05f + c);
        }
    }
    // The feed's interleaving room is made by the first buffer of the engine's thread.
    recorder.feedMicrophone(buffer, platform::AudioTime{desk.clock->uptime(), true});
    timeFeeds(state, *desk.clock, frames, [&](double uptime) {
        recorder.feedMicrophone(buffer, platform::AudioTime{uptime, true});
    });
    recorder.stop();
}
BENCHMARK(BM_MicrophoneFeedPerBuffer)->Unit(benchmark::kMicrosecond);

// One input callback of the system tap: 512 frames of the mix, interleaved 48 kHz stereo, into the
// system channel.
void BM_SystemTapCallback(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    const auto format = platform::AudioFormat::standard(48000, 2);
    const auto channel = MeetingChannel::create("system", desk.home.path() / "system.wav", format);
    if (!channel) {
        state.SkipWithError("no channel");
        return;
    }
    (*channel)->startTimer();
    const SystemAudioTap::Handler handler =
        [channel = *channel, format](const float* samples, std::uint32_t count, double hostTime) {
            channel->feed(samples, count / 2, format, hostTime);
        };
    constexpr std::uint32_t frames = platform::ProcessTaps::blockFrames;
    std::vector<float> block(frames * 2);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = 0.2f * std::sin(static_cast<float>(i) * 0.03f);
    }
    const platform::ProcessTaps::InputBuffer first{block.data(),
                                                   static_cast<std::uint32_t>(block.size() * 4)};
    timeFeeds(state, *desk.clock, frames, [&](double uptime) {
        SystemAudioTap::deliver(handler, 1, first, platform::AudioTime{uptime, true});
    });
    (*channel)->stop();
}
BENCHMARK(BM_SystemTapCallback)->Unit(benchmark::kMicrosecond);

} // namespace
