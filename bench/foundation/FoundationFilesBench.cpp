#include "bench/common/FirstPass.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempFolder.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using namespace marlet::platform;

namespace {

// A platform on the system clock whose HOME is a fresh temporary folder with a few settings.
struct BenchHome {
    BenchHome() {
        Environment::current().set("HOME", home.path().string());
        Defaults& defaults = Defaults::standard();
        for (int i = 0; i < 200; ++i) {
            (void)defaults.set("setting." + std::to_string(i), i);
        }
        (void)defaults.set("layoutSwitchEnabled", true);
        (void)Defaults::suite(Defaults::globalDomain).value().set("AppleInterfaceStyle", "Dark");
        (void)DefaultsStore::current().flush();
    }
    // The writer's last writes land in the home before it goes.
    ~BenchHome() { (void)DefaultsStore::current().flush(); }
    Platform platform{std::make_shared<SystemClock>()};
    marlet::testing::TempFolder home{"marlet-bench"};
};

} // namespace

// The hot path: a Bool setting read through the standard defaults, as the key handlers do.
static void BM_DefaultsStandardBoolRead(benchmark::State& state) {
    BenchHome bench;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Defaults::standard().boolValue("layoutSwitchEnabled"));
    }
}
BENCHMARK(BM_DefaultsStandardBoolRead);

// The same read through a handle kept by its owner.
static void BM_DefaultsHandleBoolRead(benchmark::State& state) {
    BenchHome bench;
    Defaults defaults = Defaults::standard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaults.boolValue("layoutSwitchEnabled"));
    }
}
BENCHMARK(BM_DefaultsHandleBoolRead);

// A key only the global domain holds: two lookups.
static void BM_DefaultsGlobalFallbackRead(benchmark::State& state) {
    BenchHome bench;
    Defaults defaults = Defaults::standard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaults.string("AppleInterfaceStyle"));
    }
}
BENCHMARK(BM_DefaultsGlobalFallbackRead);

// A launch's first read of a setting, as the main thread pays for it: its domain of 200 keys read
// from the file (on the settings' reader, the main thread waiting) and decoded. Each pass is a launch:
// a fresh store, nothing of the domain read yet.
static void BM_DefaultsFirstRead(benchmark::State& state) {
    BenchHome bench;
    auto launch = [] { Platform::current().install(std::make_shared<DefaultsStore>()); };
    auto pass = [] {
        benchmark::DoNotOptimize(
            Defaults::suite(Defaults::standard().domain()).value().boolValue("layoutSwitchEnabled"));
    };
    launch();
    state.counters["first_ms"] = marlet::bench::firstPass("BM_DefaultsFirstRead", pass);
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        launch();
        state.ResumeTiming();
        slowest = std::max(slowest, marlet::bench::millisecondsOf(pass));
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_DefaultsFirstRead)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Baseline for the reads: the same key in a map of the same size behind a mutex.
static void BM_LockedMapLookup(benchmark::State& state) {
    std::mutex mutex;
    std::map<std::string, bool, std::less<>> values;
    for (int i = 0; i < 200; ++i) {
        values.emplace("setting." + std::to_string(i), i % 2 == 0);
    }
    values.emplace("layoutSwitchEnabled", true);
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        auto it = values.find(std::string_view("layoutSwitchEnabled"));
        benchmark::DoNotOptimize(it == values.end() ? std::optional<bool>()
                                                    : std::optional<bool>(it->second));
    }
}
BENCHMARK(BM_LockedMapLookup);

// A changed value saved, as the main thread pays for it (the change held and handed to the writer,
// observers told), or waited for until it is in the file (the domain encoded and written atomically
// with its flushes to disk, on the writer).
static void defaultsWrite(benchmark::State& state, bool inTheFile) {
    BenchHome bench;
    Defaults defaults = Defaults::standard();
    std::int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaults.set("counter", ++n));
        if (inTheFile) {
            benchmark::DoNotOptimize(defaults.flush());
        }
    }
}
static void BM_DefaultsWrite(benchmark::State& state) {
    defaultsWrite(state, false);
}
BENCHMARK(BM_DefaultsWrite)->Unit(benchmark::kMicrosecond);
static void BM_DefaultsWriteInTheFile(benchmark::State& state) {
    defaultsWrite(state, true);
}
BENCHMARK(BM_DefaultsWriteInTheFile)->Unit(benchmark::kMicrosecond);
