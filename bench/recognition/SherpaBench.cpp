// The in-process recogniser over the stand-in sherpa-onnx library: ten minutes of tone speech cut
// into windows, recognised and joined at their seams, against one minute in a single window and
// against the window plan alone.

#include "dictation/ParakeetLongAudio.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/SherpaEngine.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneSpeech.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

constexpr int rate = 16000;

// Numbered phrases of tone speech, one after another, for `seconds`.
std::vector<float> toneSpeech(double seconds) {
    std::vector<float> samples;
    for (int phrase = 0; samples.size() < seconds * rate; ++phrase) {
        const auto spoken = tone::ToneSpeech::encode("Phrase " + std::to_string(phrase) +
                                                     " tells of tone speech, word after word.")
                                .value();
        samples.insert(samples.end(), spoken.begin(), spoken.end());
    }
    samples.resize(static_cast<std::size_t>(seconds * rate));
    return samples;
}

// The library in a bundle's Frameworks folder and the stand-in model beside it.
struct SherpaSetup {
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
    marlet::testing::TempFolder folder;
    marlet::testing::FixtureBundle bundle{folder.path()};
    std::string model = (folder.path() / "parakeet-tdt-v3").string();

    SherpaSetup() {
        std::filesystem::create_directories(bundle.path() / "Contents/Frameworks");
        std::filesystem::create_symlink(SHERPA_LIBRARY,
                                        bundle.path() / "Contents/Frameworks" / SherpaEngine::libraryName);
        std::filesystem::create_directories(model);
        (void)standins::sherpa::ToneParakeetFolder::write(model);
    }
};

void transcribe(benchmark::State& state, double seconds) {
    SherpaSetup setup;
    const auto samples = toneSpeech(seconds);
    std::optional<std::string> text;
    for (auto _ : state) {
        text = SherpaEngine::transcribe(samples, rate, setup.model);
        benchmark::DoNotOptimize(text);
    }
    const auto windows = ParakeetLongAudio::windows(samples, rate);
    state.counters["audio_s"] = static_cast<double>(samples.size()) / rate;
    state.counters["windows"] = windows ? static_cast<double>(windows->size()) : 0;
    state.counters["chars"] = text ? static_cast<double>(text->size()) : -1;
}

} // namespace

static void BM_SherpaTranscribe10min(benchmark::State& state) {
    transcribe(state, 600);
}
BENCHMARK(BM_SherpaTranscribe10min)->Unit(benchmark::kMillisecond);

// The baseline: one window, no seams.
static void BM_SherpaTranscribe60s(benchmark::State& state) {
    transcribe(state, 60);
}
BENCHMARK(BM_SherpaTranscribe60s)->Unit(benchmark::kMillisecond);

// The cut search alone over ten minutes.
static void BM_ParakeetWindows10min(benchmark::State& state) {
    const auto samples = toneSpeech(600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParakeetLongAudio::windows(samples, rate));
    }
}
BENCHMARK(BM_ParakeetWindows10min)->Unit(benchmark::kMillisecond);
