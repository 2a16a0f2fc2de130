// The voice-activity network over 60 s of dictation (the speech check must answer within 2 s), the
// whole speech check of a 60 s WAV recording, and the one-time load of the shipped weights.

#include "delivery/NativePilotAudio.hpp"
#include "dictation/SileroVAD.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempFolder.hpp"

#include <benchmark/benchmark.h>
#include <limits>

using namespace marlet;

namespace {

const std::filesystem::path source = MARLET_SOURCE_DIR;
const std::filesystem::path weights = source / "app/resources" / whisperVADModelFileName;
constexpr double never = std::numeric_limits<double>::infinity();
constexpr std::size_t sixtySeconds = 60 * SpeechPresence::sampleRate;

// The espeak-ng phrase of the tests, each time followed by a second of silence, for 60 s: as WAV bytes.
const std::string& recording() {
    static const std::string bytes = [] {
        const auto phrase = NativePilotAudio::pcmData(
            *platform::Files::read(source / "app/src/dictation/tests/fixtures/espeak-phrase.wav", 64 << 20));
        std::string pcm;
        while (pcm.size() < 2 * sixtySeconds) {
            pcm += *phrase + std::string(2 * SpeechPresence::sampleRate, '\0');
        }
        pcm.resize(2 * sixtySeconds);
        const auto u32 = [](std::uint32_t v) {
            return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        };
        return "RIFF" + u32(36 + pcm.size()) + "WAVEfmt " + u32(16) + std::string("\1\0\1\0", 4) +
               u32(16000) + u32(32000) + std::string("\2\0\x10\0", 4) + "data" + u32(pcm.size()) + pcm;
    }();
    return bytes;
}

} // namespace

static void BM_VADProbabilities60s(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    const auto vad = SileroVAD::load(weights);
    const auto samples = SpeechPresence::samples(*NativePilotAudio::pcmData(recording()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vad->probabilities(samples, never));
    }
    state.counters["windows"] = static_cast<double>(samples.size() / SpeechPresence::windowSamples);
}
BENCHMARK(BM_VADProbabilities60s)->Unit(benchmark::kMillisecond);

// From the WAV bytes to milliseconds of speech, with the shared instance already loaded.
static void BM_SpeechCheck60s(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    marlet::testing::TempFolder folder;
    marlet::testing::FixtureBundle bundle(folder.path());
    bundle.writeResource(std::string(whisperVADModelFileName), *platform::Files::read(weights, 64 << 20));
    std::optional<std::int64_t> milliseconds;
    for (auto _ : state) {
        milliseconds = SpeechPresence::check(recording(), never);
        benchmark::DoNotOptimize(milliseconds);
    }
    state.counters["speech_ms"] = static_cast<double>(milliseconds.value_or(-1));
}
BENCHMARK(BM_SpeechCheck60s)->Unit(benchmark::kMillisecond);

static void BM_LoadShippedWeights(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SileroVAD::load(weights));
    }
}
BENCHMARK(BM_LoadShippedWeights)->Unit(benchmark::kMillisecond);
