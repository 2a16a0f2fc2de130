#pragma once

#include "bench/common/MeasuredStep.hpp"
#include "bench/e2e/Percentile.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace marlet::bench {

// The calls of a run that a callgrind run counts: with MARLET_BENCH_MEASURED=FROM:TO set, the calls
// from the FROM-th up to the TO-th of each run (a step change's frames), and all of them otherwise.
struct MeasuredCalls {
    long from = 0, to = -1;

    static MeasuredCalls fromEnvironment() {
        MeasuredCalls calls;
        if (const char* range = std::getenv("MARLET_BENCH_MEASURED")) {
            char* rest = nullptr;
            calls.from = std::strtol(range, &rest, 10);
            calls.to = *rest == ':' ? std::strtol(rest + 1, nullptr, 10) : -1;
        }
        return calls;
    }
    bool includes(std::size_t call) const {
        const auto at = static_cast<long>(call);
        return at >= from && (to < 0 || at < to);
    }
};

// The time the calling thread has spent on a processor, in milliseconds.
inline double threadProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times each call of `step` after `prepare` (untimed) and notes the median and the 95th and 99th
// percentiles of its wall time in milliseconds, the figures a frame's 16 ms is held against, the
// first call's, which in a first pass is the one a person meets first, and the slowest call's, which a
// percentile of a first pass's few calls leaves out. With MARLET_BENCH_EACH set,
// each call's number in its run, wall time and the time this thread spent on the processor in it are
// printed to the standard error, to show the frames a percentile hides and, on a loaded machine, which
// of them only waited for a processor.
inline void timeEach(
    benchmark::State& state, const std::function<void()>& step,
    const std::function<void()>& prepare = [] {}) {
    std::vector<double> wall;
    const bool printEach = std::getenv("MARLET_BENCH_EACH") != nullptr;
    const MeasuredCalls measuredCalls = MeasuredCalls::fromEnvironment();
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double startOnProcessor = threadProcessorMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        if (measuredCalls.includes(wall.size())) {
            const MeasuredStep measured;
            step();
        } else {
            step();
        }
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (printEach) {
            std::fprintf(stderr, "%zu %.2f ms (%.2f ms on the processor)\n", wall.size() - 1, wall.back(),
                         threadProcessorMilliseconds() - startOnProcessor);
        }
    }
    state.counters["first_ms"] = wall.empty() ? 0 : wall.front();
    state.counters["max_ms"] = wall.empty() ? 0 : std::ranges::max(wall);
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["p95_ms"] = percentile(wall, 0.95);
    state.counters["p99_ms"] = percentile(wall, 0.99);
}

} // namespace marlet::bench
