/*
 * Times three parts of recognition: cleaning markers out of partial text, reading timed words from
 * a long answer, and sending many small requests. Text and JSON inputs are generated before the
 * timed loops, so only the work under test is measured, and plain copying and direct sending serve
 * as baselines. The request benchmarks talk to a local server with a canned reply and wait on
 * semaphores signalled by the completion callbacks.
 */
#include "dictation/RecognitionTransport.hpp"
#include "dictation/RecognizerMarkers.hpp"
#include "dictation/SpeechMarks.hpp"
#include "dictation/SpokenSeconds.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace marlet;

namespace {

// About 2 KB of partial text of the kind the worker streams, with `markers` recogniser markers
// spread through it.
std::string partial(int markers) {
    std::string text;
    int word = 0;
    // The length is tested before a word is added, so the text ends on a whole step, slightly past
    // 2048. It counts bytes, and the Cyrillic letters take two each.
    while (text.size() < 2048) {
        text += "слово word" + std::to_string(word) + ' ';
        // Markers follow words 5, 17, 29, 41 and so on, alternating between the two kinds.
        // `markers` is an upper limit, since the loop ends by length. "<unk>" has no space after
        // it, so it touches the next word.
        if (markers > 0 && word % 12 == 5) {
            text += word % 24 == 5 ? "<|en|> " : "<unk>";
            --markers;
        }
        ++word;
    }
    return text;
}

// A verbose answer for ten minutes of speech: a segment every 5 s with twelve timed words.
std::string tenMinuteAnswer() {
    platform::Json segments = platform::Json::array();
    for (int segment = 0; segment < 120; ++segment) {
        // Segments start at 0, 5, up to 595; the last ends at 599.5, inside the 600 seconds passed
        // along with the answer.
        const double start = segment * 5.0;
        platform::Json words = platform::Json::array();
        std::string text;
        for (int word = 0; word < 12; ++word) {
            // Words 0, 5 and 10 of a segment are the short filler, the others numbered words.
            const std::string spoken = word % 5 == 0 ? "эм" : "слово" + std::to_string(word);
            text += ' ' + spoken;
            // Each word lasts 0.3 s with a 0.05 s gap after it. The last one runs from 3.85 to
            // 4.15 s, so all twelve fit in the 4.5 s segment. Probabilities rise from 0.5 to 0.94.
            words.push_back({{"word", ' ' + spoken},
                             {"start", start + word * 0.35},
                             {"end", start + word * 0.35 + 0.3},
                             {"probability", 0.5 + word * 0.04}});
        }
        segments.push_back({{"id", segment},
                            {"start", start},
                            {"end", start + 4.5},
                            {"text", text},
                            {"no_speech_prob", 0.01},
                            {"words", words}});
    }
    return platform::dumpJson(
        {{"language", "ru"}, {"detected_language_probability", 0.97}, {"segments", segments}});
}

// Requests per iteration, also used to turn iterations into the reported item rate.
constexpr int jobs = 1000;

// A platform of its own on the system clock: patterns are compiled into its cache.
struct Run {
    // Declared before the platform, so it is set up first and destroyed last.
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
};

// The base is constructed first, so the home and platform exist before the server starts and until
// after it is gone.
struct LoopbackRun : Run {
    marlet::testing::LoopbackServer server;

    // The method and path must stay the same as those in request(), or the canned reply would not
    // match.
    LoopbackRun() { server.reply("POST", "/inference", {200, R"({"text":"hi"})", "application/json"}); }
    platform::Http::Request request() const {
        platform::Http::Request request;
        request.method = "POST";
        request.url = server.url("/inference");
        request.body = "audio";
        return request;
    }
};

} // namespace

// The baseline of the clean-up: a plain copy of the same text.
static void BM_PlainCopy2K(benchmark::State& state) {
    const std::string text = partial(0);
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PlainCopy2K);

// The cost of looking for markers when there are none to remove; compare with the plain copy of
// the same text.
static void BM_MarkersClean2KWithoutMarkers(benchmark::State& state) {
    Run run;
    const std::string text = partial(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecognizerMarkers::clean(text, false));
    }
}
BENCHMARK(BM_MarkersClean2KWithoutMarkers);

static void BM_MarkersClean2KTenMarkers(benchmark::State& state) {
    Run run;
    const std::string text = partial(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecognizerMarkers::clean(text, false));
    }
}
BENCHMARK(BM_MarkersClean2KTenMarkers);

static void BM_SpeechMarksAndSpokenSecondsTenMinutes(benchmark::State& state) {
    Run run;
    const std::string answer = tenMinuteAnswer();
    // Reports the input's size, so the time can be related to the number of bytes read.
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpeechMarks::parse(answer));
        benchmark::DoNotOptimize(spokenSeconds(answer, std::nullopt, 600));
    }
}
BENCHMARK(BM_SpeechMarksAndSpokenSecondsTenMinutes)->Unit(benchmark::kMillisecond);

// The baseline of the queue: the same requests one after another straight over Http.
static void BM_LoopbackRequestsDirect(benchmark::State& state) {
    LoopbackRun run;
    platform::DispatchQueue responses("bench.responses");
    for (auto _ : state) {
        for (int job = 0; job < jobs; ++job) {
            // A fresh semaphore per request, waited on before it leaves scope, because the
            // callback holds a reference to it. This also keeps a single request in flight at a
            // time.
            platform::Semaphore done;
            platform::Http::shared().send(run.request(), responses, [&done](auto) { done.signal(); });
            done.wait();
        }
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_LoopbackRequestsDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same requests through the recognition request queue, all handed over at once.
static void BM_LoopbackRequestsQueued(benchmark::State& state) {
    LoopbackRun run;
    for (auto _ : state) {
        // One semaphore counts the completions of the whole batch, in whatever order they come.
        platform::Semaphore done;
        for (int job = 0; job < jobs; ++job) {
            RecognitionTransport::send(run.request(), RecognitionTransport::Priority::foreground, {}, {},
                                       [&done](RecognitionTransport::Result) { done.signal(); });
        }
        // Takes one signal per request sent. Waiting fewer times would let a late callback signal
        // a semaphore that has already been destroyed, and would leave work out of the timing.
        for (int job = 0; job < jobs; ++job) {
            done.wait();
        }
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_LoopbackRequestsQueued)->Unit(benchmark::kMillisecond)->Iterations(3);
