#pragma once

#include "bench/common/MeasuredStep.hpp"
#include "bench/e2e/Percentile.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace marlet::bench {

// Times each call of `step` after `prepare` (untimed) and notes the median and the 95th and 99th
// percentiles of its wall time in milliseconds, the figures a frame's 16 ms is held against, and the
// first call's, which in a first pass is the one a person meets first.
inline void timeEach(
    benchmark::State& state, const std::function<void()>& step,
    const std::function<void()>& prepare = [] {}) {
    std::vector<double> wall;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            const MeasuredStep measured;
            step();
        }
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["first_ms"] = wall.empty() ? 0 : wall.front();
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["p95_ms"] = percentile(wall, 0.95);
    state.counters["p99_ms"] = percentile(wall, 0.99);
}

} // namespace marlet::bench
