#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/Paste.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/DistanceTable.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

namespace Audit = NativeLiveTypingAudit;
using Snapshot = DeliveryRepair::FieldSnapshot;

std::string prose(std::size_t characters,
                  std::string_view words = "the quick brown fox jumps over the lazy dog, ") {
    std::string text;
    while (text.size() < characters) {
        text += words;
    }
    text.resize(characters);
    return text;
}

// What the audit does after a capture: the verdict line and, when it is not exact, the runs line.
void audit(const std::string& typed, const std::optional<Snapshot>& keyDown, const std::string& value) {
    const auto verdict = Audit::verdict(typed, keyDown, value);
    benchmark::DoNotOptimize(Audit::verdictLine(verdict, 8000));
    if (verdict != Audit::Verdict::exact()) {
        benchmark::DoNotOptimize(Audit::runsLine(typed, keyDown, value));
    }
}

const Snapshot keyDown{"Notes: ", 7, 0, std::nullopt};

} // namespace

// An 8,000-character dictation that landed exactly.
static void BM_AuditExact8000(benchmark::State& state) {
    const std::string typed = prose(8000);
    const std::string value = "Notes: " + typed;
    for (auto _ : state) {
        audit(typed, keyDown, value);
    }
}
BENCHMARK(BM_AuditExact8000)->Unit(benchmark::kMillisecond);

// Three letters changed far apart: the distance over the whole text, the middle too long to align.
static void BM_AuditMismatch8000(benchmark::State& state) {
    const std::string typed = prose(8000);
    std::string landed = typed;
    for (const std::size_t at : {100u, 4000u, 7900u}) {
        landed[at] = 'X';
    }
    const std::string value = "Notes: " + landed;
    for (auto _ : state) {
        audit(typed, keyDown, value);
    }
}
BENCHMARK(BM_AuditMismatch8000)->Unit(benchmark::kMillisecond);

// The worst the verdict meets: 4n + 256 other characters where the dictation should be.
static void BM_AuditWorstWindow8000(benchmark::State& state) {
    const std::string typed = prose(8000);
    const std::string value = "Notes: " + prose(4 * 8000 + 256, "pack my box with five dozen liquor jugs; ");
    for (auto _ : state) {
        audit(typed, keyDown, value);
    }
}
BENCHMARK(BM_AuditWorstWindow8000)->Unit(benchmark::kMillisecond);

// No caret at key-down: the least distance to any run of the field's last 4n + 256 characters.
static void BM_AuditNoCaretMismatch8000(benchmark::State& state) {
    const std::string typed = prose(8000);
    std::string landed = typed;
    for (const std::size_t at : {100u, 4000u, 7900u}) {
        landed[at] = 'X';
    }
    const std::string value = prose(30000, "pack my box with five dozen liquor jugs; ") + landed;
    for (auto _ : state) {
        audit(typed, std::nullopt, value);
    }
}
BENCHMARK(BM_AuditNoCaretMismatch8000)->Unit(benchmark::kMillisecond);

// The distance alone, bit-parallel against the plain table, on 2,000 against 8,256 characters.
static void BM_DistanceBitParallel2000(benchmark::State& state) {
    const auto a = platform::Text::graphemes(prose(2000));
    const auto b = platform::Text::graphemes(prose(8256, "pack my box with five dozen liquor jugs; "));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Audit::editDistance(a, b));
    }
}
BENCHMARK(BM_DistanceBitParallel2000)->Unit(benchmark::kMillisecond);

static void BM_DistancePlain2000(benchmark::State& state) {
    const auto a = platform::Text::graphemes(prose(2000));
    const auto b = platform::Text::graphemes(prose(8256, "pack my box with five dozen liquor jugs; "));
    for (auto _ : state) {
        benchmark::DoNotOptimize(marlet::testing::tableDistance(a, b));
    }
}
BENCHMARK(BM_DistancePlain2000)->Unit(benchmark::kMillisecond);

// The search a paused return check makes: how much of 300 typed characters stands before the caret
// of a 1 MB field that lost their last 40, against the same search in a 1 KB field.
static void locateIn(benchmark::State& state, std::size_t fieldBytes) {
    const std::string typed = prose(300, "pack my box with five dozen liquor jugs; ");
    const std::string value = prose(fieldBytes) + typed.substr(0, 260);
    const Snapshot field{value, static_cast<std::int64_t>(value.size()), 0, std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Paste::locateTextInField(typed, field));
    }
}
static void BM_LocateIn1MB(benchmark::State& state) {
    locateIn(state, 1 << 20);
}
BENCHMARK(BM_LocateIn1MB)->Unit(benchmark::kMicrosecond);
static void BM_LocateIn1KB(benchmark::State& state) {
    locateIn(state, 1 << 10);
}
BENCHMARK(BM_LocateIn1KB)->Unit(benchmark::kMicrosecond);
