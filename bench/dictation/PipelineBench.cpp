/*
 * Times a dictation from a generated WAV file, either until the pipeline's begin call returns or
 * until the finish callback has run. The fixture writes the file and installs a set of services in
 * which the session's end is answered locally, then starts one dictation per call. Completion
 * comes back through a shared flag, which the full-length benchmark watches while it runs the main
 * loop. The services must be installed before the first dictation begins.
 */
#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

using namespace marlet;

namespace {

// Shifts instead of copying memory, so the least significant byte comes first on any host. 16000
// is 0x3E80 and becomes 80 3E 00 00.
std::string littleEndian32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A capture file of `seconds` of a 440 Hz tone at a speaking level.
std::string captureFile(int seconds) {
    // 16000 samples a second at two bytes each: 5 seconds take 160000 bytes, or 80000 samples.
    std::string pcm(static_cast<std::size_t>(seconds) * 32000, '\0');
    for (std::size_t i = 0; i < pcm.size() / 2; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so the conversion cannot
        // overflow.
        const auto sample =
            static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * i / 16000.0)));
        pcm[2 * i] = static_cast<char>(sample & 0xFF);
        pcm[2 * i + 1] = static_cast<char>((sample >> 8) & 0xFF);
    }
    // The explicit length of 4 keeps the zero bytes; without it each literal would end at its
    // first zero. The fields say PCM, one channel, 16000 samples and 32000 bytes a second, two
    // bytes per frame, 16 bits per sample, and must match the samples written above.
    const std::string format = std::string("fmt ") + littleEndian32(16) + std::string("\x01\x00\x01\x00", 4) +
                               littleEndian32(16000) + littleEndian32(32000) +
                               std::string("\x02\x00\x10\x00", 4);
    const std::string body =
        "WAVE" + format + "data" + littleEndian32(static_cast<std::uint32_t>(pcm.size())) + pcm;
    // The RIFF size leaves out its own eight-byte header. For 5 seconds the body is 36 + 160000 =
    // 160036 bytes and the file 160044.
    return "RIFF" + littleEndian32(static_cast<std::uint32_t>(body.size())) + body;
}

// The app's services with the worker played here: its final comes at once (`answer`) or never.
DictationPipelineServices benchServices(bool answer) {
    // Starts from the live set, so a service not replaced below keeps its live behaviour.
    auto services = DictationPipelineServices::live();
    services.takeLiveReceipt = [](const auto&) { return nullptr; };
    services.cancelSession = [](const auto&) {};
    services.forcedLanguage = [] { return std::optional<std::string>(); };
    services.selectedModel = [] { return ModelChoice::selected(); };
    services.finalRoute = [] { return DictationFinalRoute::Destination::bridge; };
    services.pressGeneration = [] { return std::int64_t{1}; };
    services.warmUpRecorder = [] {};
    // With `answer` set, the completion runs inside this call, before it returns. Otherwise it is
    // dropped uncalled, yet the result is still true.
    services.finishSession = [answer](const auto&, const auto&, const auto&,
                                      DictationPipelineServices::WorkerCompletion completion) {
        if (answer) {
            completion(std::string("Привет world 2025, the plan for tomorrow is simple"), nullptr);
        }
        return true;
    };
    services.countHealth = [](std::string_view) {};
    services.screenCommand = [](std::string_view transcript, bool) {
        return std::optional(DictationPipelineServices::ScreenCommand{"auto", std::string(transcript)});
    };
    services.runScreenCommand = [](const auto&, const std::any&) {};
    return services;
}

struct PipelineBench {
    explicit PipelineBench(int seconds, bool answer) {
        file = home.path() / "capture.wav";
        // The members are already constructed here, so the temporary home exists. The unnamed
        // stream closes at the end of this statement, which puts the whole capture on disk before
        // a dictation can open it.
        std::ofstream(file, std::ios::binary) << captureFile(seconds);
        DictationPipeline::useServices(benchServices(answer));
    }
    // Begins one dictation; the flag turns true at its completion.
    std::shared_ptr<bool> dictate() {
        // Shared with the callback by value, so the flag stays valid even if the caller drops its
        // copy first.
        auto finished = std::make_shared<bool>(false);
        DictationPipeline::Request request;
        request.recordingURL = file;
        request.timing = std::make_shared<DictationTiming>();
        request.finish = [finished](DictationVisualCompletion) { *finished = true; };
        DictationPipeline::begin(std::move(request));
        return finished;
    }
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
    std::filesystem::path file;
};

} // namespace

// From the capture file to the hand-off to the worker's final: read, measure, prepare the request.
static void BM_PipelineBeginToRoute(benchmark::State& state) {
    PipelineBench bench(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        // The returned flag is ignored: the timed part is only what happens before begin returns.
        bench.dictate();
        state.PauseTiming();
        // The condition holds at once, so this asks for just a brief turn of the main loop, kept
        // out of the timing.
        marlet::testing::runMainUntil([] { return true; }, 0.001);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(state.range(0)) + " s capture");
}
BENCHMARK(BM_PipelineBeginToRoute)->Arg(5)->Arg(600)->Unit(benchmark::kMillisecond);

// The same and then the worker's final through screening, recognition and routing to its end.
static void BM_PipelineWorkerFinalToRouting(benchmark::State& state) {
    PipelineBench bench(5, true);
    for (auto _ : state) {
        const auto finished = bench.dictate();
        marlet::testing::runMainUntil([&] { return *finished; }, 5);
    }
}
BENCHMARK(BM_PipelineWorkerFinalToRouting)->Unit(benchmark::kMillisecond);
