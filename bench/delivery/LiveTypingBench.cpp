#include "delivery/NativeLiveTypingReceipt.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

using Snapshot = DeliveryRepair::FieldSnapshot;

// A field that takes every packet typed into it and answers every question the simplest way.
class BenchField final : public NativeLiveTypingTargeting {
public:
    const std::string& appName() const override { return name_; }
    const std::string& diagnosticRole() const override { return name_; }
    const std::optional<Snapshot>& before() const override { return before_; }
    std::optional<Snapshot> paragraphBase() const override { return before_; }
    bool secureInputBlocks() const override { return false; }
    bool readsThroughAccessibility() const override { return false; }
    bool multilineNeedsFollowingText() const override { return false; }
    bool requiresVerifiedDelivery() const override { return false; }
    void noteRepresentationRefusal(NativeLiveTypingDiagnosticPhase) override {}
    std::optional<std::string> readFieldValue() override { return value_; }
    bool isStillFocused() override { return true; }
    std::optional<Snapshot> readSnapshot() override { return Snapshot{value_, 0, 0, std::nullopt}; }
    bool typeText(std::string_view text, bool) override {
        value_ += text;
        return true;
    }
    void pasteMultiline(std::string, std::string, PasteCompletion completion) override {
        completion(NativeLiveTypingPasteOutcome::notPosted);
    }
    bool frameContains(double, double) override { return true; }
    bool beginParagraphProof(const std::optional<Snapshot>&) override { return false; }
    std::shared_ptr<NativeLiveTypingTargeting> findRecreatedField(std::string_view) override {
        return nullptr;
    }
    std::optional<std::string> windowTitle() override { return std::nullopt; }
    NativeLiveTypingFocusStanding focusStanding(std::string_view) override {
        return NativeLiveTypingFocusStanding::inField;
    }
    bool frontmostIsTarget() const override { return true; }
    bool elementIsFocused() override { return true; }
    bool carriesSpaces() const override { return false; }

private:
    std::string name_ = "Bench";
    std::optional<Snapshot> before_ = Snapshot{"", 0, 0, std::nullopt};
    std::string value_;
};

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
    return std::make_shared<NativeLiveTypingReceipt>(std::make_shared<BenchField>(), std::string("en"), 0,
                                                     true, std::move(environment));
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
