#include "delivery/NativeLiveTypingReceipt.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/LiveTypingField.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

struct Desk {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
};

// Spoken prose of about `size` bytes, one phrase, with a formatting command now and then.
std::string speech(std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += text.size() % 700 < 60 ? "and then insert new line "
                                       : "the quick brown fox jumps over the lazy dog ";
    }
    text.resize(size);
    return text;
}

std::shared_ptr<NativeLiveTypingReceipt> receiptFor(bool formatting) {
    auto services = NativeLiveTypingDictationServices::live();
    services.formattingEnabled = [formatting] { return formatting; };
    NativeLiveTypingReceipt::Environment environment{
        std::make_shared<const NativeLiveTypingDictationServices>(std::move(services)),
        NativeLiveTypingScheduler::live(), [](int) { return false; }};
    auto field = std::make_shared<marlet::testing::LiveTypingField>();
    field->pasteOutcome = NativeLiveTypingPasteOutcome::notPosted;
    return std::make_shared<NativeLiveTypingReceipt>(std::move(field), std::string("en"), 0, true,
                                                     std::move(environment));
}

// One hypothesis of `size` bytes that extends the one before it by a word, on a receipt that has
// typed the one before; the queue is flushed outside the timing.
void receiveAt(benchmark::State& state, std::size_t size, bool formatting) {
    Desk desk;
    const std::string before = speech(size - 8);
    const std::string after = speech(size);
    for (auto _ : state) {
        state.PauseTiming();
        auto receipt = receiptFor(formatting);
        receipt->receiveHypothesis(before, false);
        receipt->flushQueued();
        state.ResumeTiming();
        receipt->receiveHypothesis(after, false);
        state.PauseTiming();
        receipt.reset();
        state.ResumeTiming();
    }
}

} // namespace

// The first hypothesis of the process, while the formatting commands' tables are still cold.
static void BM_ReceiveHypothesisColdTables(benchmark::State& state) {
    receiveAt(state, 1000, true);
}
BENCHMARK(BM_ReceiveHypothesisColdTables)->Iterations(1)->Unit(benchmark::kMicrosecond);

// The baseline: the least any receipt does with a hypothesis, a copy and a prefix test.
static void BM_CopyAndCompareHypothesis(benchmark::State& state) {
    const std::string before = speech(static_cast<std::size_t>(state.range(0)) - 8);
    const std::string after = speech(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string copy = after;
        benchmark::DoNotOptimize(copy.starts_with(before));
    }
}
BENCHMARK(BM_CopyAndCompareHypothesis)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_ReceiveHypothesisFormatting(benchmark::State& state) {
    receiveAt(state, static_cast<std::size_t>(state.range(0)), true);
}
BENCHMARK(BM_ReceiveHypothesisFormatting)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_ReceiveHypothesisPlain(benchmark::State& state) {
    receiveAt(state, static_cast<std::size_t>(state.range(0)), false);
}
BENCHMARK(BM_ReceiveHypothesisPlain)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
