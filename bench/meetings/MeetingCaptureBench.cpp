#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/audio/PCMBuffer.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace marlet;

namespace {

constexpr std::uint32_t feedFrames = MeetingCapture::tapBufferFrames;
// One hour of 100 ms levels.
constexpr std::size_t hourOfLevels = 36000;

struct CaptureSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};

    CaptureSetting() { platform::Environment::current().set("TMPDIR", home.path().string()); }
};

platform::PCMBuffer planarStereo() {
    auto buffer = *platform::PCMBuffer::make(platform::AudioFormat::standard(48000, 2), feedFrames);
    buffer.setFrameLength(feedFrames);
    for (std::uint32_t c = 0; c < 2; ++c) {
        float* samples = buffer.floatChannelData(c);
        for (std::uint32_t f = 0; f < feedFrames; ++f) {
            samples[f] = 0.3f * std::sin(static_cast<float>(f) * 0.01f + static_cast<float>(c));
        }
    }
    return buffer;
}

// The baseline of the feed: copying the buffer's samples once.
void BM_CopyOneBuffer(benchmark::State& state) {
    const auto buffer = planarStereo();
    std::vector<float> copy(std::size_t{feedFrames} * 2);
    for (auto _ : state) {
        std::memcpy(copy.data(), buffer.floatChannelData(0), feedFrames * sizeof(float));
        std::memcpy(copy.data() + feedFrames, buffer.floatChannelData(1), feedFrames * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneBuffer);

// The microphone feed of a running recording: one planar stereo buffer of 4,096 frames, interleaved
// and handed to the channel's ring; the clock moves now and then so the ring is drained.
void BM_MicrophoneFeedPerBuffer(benchmark::State& state) {
    CaptureSetting setting;
    MeetingConsent::markWarned();
    MeetingCapture recorder{MeetingCapture::Effects{}};
    if (!recorder.start()) {
        state.SkipWithError("the recorder did not start");
        return;
    }
    const auto buffer = planarStereo();
    int fed = 0;
    for (auto _ : state) {
        recorder.feedMicrophone(buffer, platform::AudioTime{setting.clock->uptime(), true});
        if (++fed % 8 == 0) {
            state.PauseTiming();
            setting.clock->advance(0.5);
            state.ResumeTiming();
        }
    }
    recorder.stop();
}
BENCHMARK(BM_MicrophoneFeedPerBuffer);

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

} // namespace
