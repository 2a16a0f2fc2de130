#include "ai/CodexAppServerClient.hpp"
#include "ai/CodexReplyStream.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using marlet::CodexAppServerClient;
using marlet::CodexReplyStream;
using marlet::CodexTurn;
namespace platform = marlet::platform;
namespace testing = marlet::testing;

// Sorts its own copy and rounds the index down. With 30 samples the median is index 14 (0.5 * 29 =
// 14.5) and the 95th percentile index 27 (27.55).
double codexPercentile(std::vector<double> samples, double share) {
    std::ranges::sort(samples);
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

void noteMilliseconds(benchmark::State& state, const std::vector<double>& wall) {
    state.counters["median_ms"] = codexPercentile(wall, 0.5);
    state.counters["p95_ms"] = codexPercentile(wall, 0.95);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One whole turn against the stand-in `codex`, from `run` to the completion.
void BM_CodexTurn(benchmark::State& state) {
    testing::TempHome home;
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    testing::CodexStandIn codex(home.path());
    testing::CodexStandIn::allowChatGPT();
    codex.script({{"turn", {testing::agentCompleted("m1", "the answer") + testing::turnCompleted()}}});
    std::vector<double> wall;
    for (auto _ : state) {
        // Empty until the completion runs, which tells "not answered yet" from an answer that is
        // an error.
        std::optional<CodexAppServerClient::Answer> answer;
        const auto start = std::chrono::steady_clock::now();
        CodexAppServerClient::shared().run(
            CodexTurn{"d", "p", std::nullopt, "low", false}, platform::DispatchQueue::main(), nullptr,
            [&](auto got) { answer = std::move(got); }, 55);
        // The completion is asked for on the main queue, so this thread has to run that queue here
        // or `answer` would never be filled.
        testing::runMainUntil([&] { return answer.has_value(); });
        wall.push_back(millisecondsSince(start));
        // Covers both a wait that ended without an answer and an answer holding an error.
        // `SkipWithError` does not leave the loop by itself, hence the `break`.
        if (!answer || !*answer) {
            state.SkipWithError("the turn failed");
            break;
        }
    }
    noteMilliseconds(state, wall);
}
BENCHMARK(BM_CodexTurn)->Unit(benchmark::kMillisecond)->Iterations(30);

// The baseline of the turn: the stand-in started for a status line and waited for.
void BM_CodexStartAndExit(benchmark::State& state) {
    testing::TempHome home;
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    testing::CodexStandIn codex(home.path());
    std::vector<double> wall;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::Process::Options options;
        options.executable = CODEX_STANDIN_PATH;
        options.arguments = {"login", "status"};
        // The child gets this process's current environment, including changes made to it during
        // setup.
        options.environment = platform::Environment::current().all();
        auto launched = platform::Process::launch(options);
        if (!launched) {
            state.SkipWithError("no start");
            break;
        }
        launched->process->waitUntilExit();
        wall.push_back(millisecondsSince(start));
    }
    noteMilliseconds(state, wall);
}
BENCHMARK(BM_CodexStartAndExit)->Unit(benchmark::kMillisecond)->Iterations(30);

// A 32000-byte reply, escapes among its letters, in deltas of range(0) bytes.
std::vector<std::string> replyDeltas(std::size_t size) {
    std::string text = R"({"output_language":"ru","reply":")";
    // The raw string keeps its backslashes, so the reply holds JSON escapes. The opening is 33
    // bytes and the piece 26, so 1230 pieces and the two closing bytes make 32015.
    while (text.size() < 32000 - 2) {
        text += R"(Привет, \"мир\"\n)";
    }
    text += "\"}";
    std::vector<std::string> deltas;
    // `size` must be above 0 or the loop would not advance. Size 1 gives 32015 deltas and splits
    // letters and escapes in two; size 100 gives 321, the last of 15 bytes.
    for (std::size_t at = 0; at < text.size(); at += size) {
        deltas.push_back(text.substr(at, size));
    }
    return deltas;
}

void BM_CodexReplyStream(benchmark::State& state) {
    const auto deltas = replyDeltas(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Each iteration starts a new stream, and `begin` names the same item "m" that the deltas
        // are fed to.
        CodexReplyStream stream;
        stream.begin("m");
        for (const auto& delta : deltas) {
            benchmark::DoNotOptimize(stream.feed("m", delta));
        }
    }
}
BENCHMARK(BM_CodexReplyStream)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The baseline: the same deltas only put together.
void BM_CodexReplyConcatenation(benchmark::State& state) {
    const auto deltas = replyDeltas(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string joined;
        for (const auto& delta : deltas) {
            joined += delta;
            // Marks the joined text as used after every delta, so the appends cannot be removed as
            // dead work.
            benchmark::DoNotOptimize(joined.data());
        }
    }
}
BENCHMARK(BM_CodexReplyConcatenation)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
