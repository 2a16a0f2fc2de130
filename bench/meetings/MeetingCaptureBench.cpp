#include "meetings/MeetingCapture.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace marlet;

namespace {

// One hour of 100 ms levels.
constexpr std::size_t hourOfLevels = 36000;

std::vector<float> hourEnvelope(double phase) {
    std::vector<float> levels(hourOfLevels);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        levels[k] = (k / 10) % 11 < 8 ? 0.05f + 0.02f * std::sin(static_cast<float>(k) * 0.1f + phase) : 0.0f;
    }
    return levels;
}

// The baseline of the echo check: one pass summing both envelopes.
void BM_SumTwoHourEnvelopes(benchmark::State& state) {
    const auto mic = hourEnvelope(0);
    const auto system = hourEnvelope(0.5);
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < hourOfLevels; ++i) {
            sum += mic[i] + system[i];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumTwoHourEnvelopes)->Unit(benchmark::kMicrosecond);

void BM_EchoCorrelationOfAnHour(benchmark::State& state) {
    const auto mic = hourEnvelope(0);
    const auto system = hourEnvelope(0.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingCapture::envelopeCorrelation(mic, system));
    }
}
BENCHMARK(BM_EchoCorrelationOfAnHour)->Unit(benchmark::kMicrosecond);

} // namespace
