/*
 * Weighs handing a tiny block to a serial queue against calling one through std::function; both
 * sides add up 0 to 99,999 and report items per second, so their figures compare directly.
 */
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet::platform;

// Posting 100,000 blocks to a serial queue and waiting for the last one.
static void BM_SerialQueuePostAndRun(benchmark::State& state) {
    Platform platform(std::make_shared<SystemClock>());
    DispatchQueue queue("com.marlet.bench.serial");
    for (auto _ : state) {
        long sum = 0;
        Semaphore done;
        for (int i = 0; i < 100000; ++i) {
            queue.async([&sum, i] { sum += i; });
        }
        // The queue is serial, so this block runs after the additions posted before it. Once the
        // wait returns, sum is complete and no addition still refers to this iteration's local.
        queue.async([&] { done.signal(); });
        done.wait();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SerialQueuePostAndRun)->Unit(benchmark::kMillisecond);

// Baseline for the above: the same blocks called in place.
static void BM_DirectCalls(benchmark::State& state) {
    for (auto _ : state) {
        long sum = 0;
        std::function<void(int)> block = [&sum](int i) { sum += i; };
        for (int i = 0; i < 100000; ++i) {
            block(i);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond);
