// The worker client: from `finish` to the verified final of 60 s of dictation on a ready worker that
// has streamed the capture, and the reader cutting the worker's output into events.

#include "platform/runtime/Platform.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/NativePilotEventReader.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace marlet;

namespace {

// At least 60 s of tone speech.
marlet::testing::ToneRecording sixtySeconds() {
    std::string said;
    // No end condition: the loop leaves only through the return below.
    for (int word = 0;; ++word) {
        // Every eighth word ends a line: word 7 gives "word7" and a line break, word 15 gives
        // "word5" and a line break.
        said += "word" + std::to_string(word % 10) + (word % 8 == 7 ? "\n" : " ");
        // The whole text is encoded again for each length check, so this is done at line ends
        // only. The recording may therefore exceed 60 s, or 1,920,000 bytes, by part of a line.
        if (word % 8 == 7) {
            auto recording = marlet::testing::ToneRecording::of(said);
            if (recording.bytes() >= 60 * 32000) {
                return recording;
            }
        }
    }
}

} // namespace

static void BM_FinishToFinal60s(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    marlet::testing::FixtureBundle bundle(home.path() / "Applications");
    marlet::testing::installNativePilot(bundle.path());
    marlet::testing::installWorkerHelper(bundle.path(), MARLET_WORKER_PATH);
    const auto recording = sixtySeconds();
    const auto wav = recording.wav();
    const auto file = home.path() / "marlet_rec_1_1.wav";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // session is begun on it.
    std::ofstream(file, std::ios::binary) << wav;
    auto pilot = std::make_shared<NativePilot>(NativePilot::Effects{
        .recognitionLanguage = [] { return std::optional<std::string>(); },
        .activeRecording = [] { return std::optional<std::filesystem::path>(); },
    });
    pilot->launchWorker();
    // Waiting here keeps the worker's start-up out of the measured times.
    marlet::testing::runMainUntil([&] { return pilot->ready(); }, 60);
    bool matched = true;
    for (auto _ : state) {
        pilot->beginSession(file);
        // The worker has streamed the whole capture, as it has by the key release of a live dictation.
        marlet::testing::runMainUntil(
            [&] { return pilot->session()->lastPartialBytes >= recording.bytes() - 32000; }, 60);
        // Released before the clock starts, so the measured span begins at `finishSession`.
        pilot->keyReleased(file);
        std::optional<NativePilotCompletion> outcome;
        const auto start = std::chrono::steady_clock::now();
        // The callback writes to this iteration's `outcome` by reference, and the loop below runs
        // the main thread until it is set.
        pilot->finishSession(file, wav, std::nullopt,
                             [&](NativePilotCompletion c) { outcome = std::move(c); });
        marlet::testing::runMainUntil([&] { return outcome.has_value(); }, 60);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // One missing or different text turns this false for good, so the counter is 1 only when
        // every iteration gave the exact text.
        matched = matched && outcome && outcome->text == recording.text;
    }
    state.counters["verified"] = matched ? 1 : 0;
    pilot->shutDownWorker(false);
}
// Manual time reports only the span passed to SetIterationTime, leaving out the streaming wait.
// The fixed ten iterations bound the whole run, which that untimed wait would otherwise stretch.
BENCHMARK(BM_FinishToFinal60s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

namespace {

// 1 MiB of partial events, one a line.
const std::vector<std::string>& partialLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all;
        std::size_t size = 0;
        // The shift binds tighter than the comparison, so lines are added while the total is below
        // 1,048,576 bytes, and the last one may pass it. The `bytes` field runs 640, 1280, 1920.
        for (std::int64_t bytes = 640; size < 1 << 20; bytes += 640) {
            all.push_back(platform::Json{{"type", "partial"},
                                         {"id", "7F3C5D2A-9B1E-4C6F-8A0D-2E4B6C8D0F1A"},
                                         {"text", "this is what the person has said so far in the dictation"},
                                         {"bytes", bytes}}
                              .dump() +
                          "\n");
            size += all.back().size();
        }
        return all;
    }();
    return lines;
}

} // namespace

// Baseline: parsing the same lines one by one, without cutting a stream.
static void BM_ParseEventLines(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& line : partialLines()) {
            // Each line ends in a line break, so it is never empty and the length less one drops
            // just that break.
            benchmark::DoNotOptimize(platform::parseJson(std::string_view(line).substr(0, line.size() - 1)));
        }
    }
    // Counting lines here and events in the reader's benchmark makes the two rates directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(partialLines().size()));
}
BENCHMARK(BM_ParseEventLines)->Unit(benchmark::kMillisecond);

// The reader over the same output, in the pipe's 64 KiB reads.
static void BM_ReaderEvents(benchmark::State& state) {
    std::string output;
    for (const auto& line : partialLines()) {
        output += line;
    }
    const auto events = static_cast<std::int64_t>(partialLines().size());
    for (auto _ : state) {
        // A new reader for each pass, so no state carries over from the previous one.
        NativePilotEventReader reader;
        std::size_t parsed = 0;
        // The cuts ignore line ends, so an event may be split between two feeds. The output is 1
        // MiB plus at most part of a line: sixteen full reads, then a short one for any remainder,
        // which substr clamps.
        for (std::size_t at = 0; at < output.size(); at += 65536) {
            parsed += reader.feed(std::string_view(output).substr(at, 65536)).events.size();
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(output.size()));
}
BENCHMARK(BM_ReaderEvents)->Unit(benchmark::kMillisecond);
