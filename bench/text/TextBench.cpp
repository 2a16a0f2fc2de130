#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <benchmark/benchmark.h>
#include <string>

using namespace marlet::platform;

namespace {

const char* const pattern = R"((?<![\p{L}\p{N}])(?:пункт|step)\s+(\d+)(?![\p{L}\p{N}]))";

// About 1 KB of mixed Russian and English dictation with a few list markers.
std::u16string kilobyte() {
    std::string text;
    while (text.size() < 1024) {
        text += "План на завтра, пункт 1, проверить сборку; then step 2 restart the app. ";
    }
    return Text::toUtf16(text);
}

} // namespace

// A cached pattern: every iteration looks the pattern up and scans the text.
static void BM_CachedRegexMatches1KB(benchmark::State& state) {
    std::u16string text = kilobyte();
    for (auto _ : state) {
        Regex regex = Regex::compile(pattern, RegexOptions::caseInsensitive).value();
        benchmark::DoNotOptimize(regex.matchRanges(text));
    }
}
BENCHMARK(BM_CachedRegexMatches1KB)->Unit(benchmark::kMicrosecond);

// Baseline: the same scan with the pattern compiled afresh each time.
static void BM_UncachedCompileAndMatch1KB(benchmark::State& state) {
    std::u16string text = kilobyte();
    for (auto _ : state) {
        Regex regex = Regex::compileUncached(pattern, RegexOptions::caseInsensitive).value();
        benchmark::DoNotOptimize(regex.matchRanges(text));
    }
}
BENCHMARK(BM_UncachedCompileAndMatch1KB)->Unit(benchmark::kMicrosecond);

// The fixed cost of one cached use on a short text: lookup, matcher and one failed scan.
static void BM_CachedRegexShortText(benchmark::State& state) {
    std::u16string text = u"hello world";
    for (auto _ : state) {
        Regex regex = Regex::compile(pattern, RegexOptions::caseInsensitive).value();
        benchmark::DoNotOptimize(regex.hasMatch(text));
    }
}
BENCHMARK(BM_CachedRegexShortText)->Unit(benchmark::kMicrosecond);

// Converting the same 1 KB to UTF-16, what the prepared-text operations save per pattern.
static void BM_Utf16Conversion1KB(benchmark::State& state) {
    std::string text = Text::toUtf8(kilobyte());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text::toUtf16(text));
    }
}
BENCHMARK(BM_Utf16Conversion1KB)->Unit(benchmark::kMicrosecond);
