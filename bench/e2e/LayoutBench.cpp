// Layout correction from the keyboard to the field: the wall time from the press of the key that
// ends a word (or flips it, or asks for the undo) to the editor's field holding the replaced text,
// the app launched in-process on the stand-in desktop. It covers the tap's hand-off to the main
// thread, the decision, the writes and the stand-in window server delivering them; the app's own
// waits (the 0.08 s selection delay, the 0.12 s audit, the paste settle) run on the manual clock and
// cost no wall time. Each case reports its median and 99th percentile; a kept word is the baseline.

#include "bench/e2e/Percentile.hpp"
#include "platform/desktop/InputSources.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using marlet::bench::percentile;
using marlet::testing::LayoutDesk;
using WallClock = std::chrono::steady_clock;

constexpr double clockStep = 0.025;    // seconds of the manual clock while the field has not changed
constexpr double appWaitsAtMost = 1.0; // of the manual clock, for a paste's settle and the like

struct Case {
    bool live = false;
    std::string_view before;                  // typed untimed
    std::function<void(LayoutDesk&)> finish;  // the timed key
    std::string_view expected;                // the field once the key has done its work
    std::function<void(LayoutDesk&)> prepare; // untimed, after `before`
};

// Runs the key, then the clock in small steps until the field holds `expected`; false when it
// never does.
bool untilField(LayoutDesk& desk, const Case& c) {
    c.finish(desk);
    const double until = desk.clock.uptime() + appWaitsAtMost;
    while (desk.editorText() != c.expected) {
        if (desk.clock.uptime() >= until) {
            return false;
        }
        desk.clock.advance(clockStep);
    }
    return true;
}

void typeRepeatedly(benchmark::State& state, const Case& c) {
    LayoutDesk desk(c.live);
    if (!desk.ready()) {
        state.SkipWithError("the switcher did not load its models");
        return;
    }
    std::vector<double> wall;
    for (auto _ : state) {
        desk.clearEditor();
        desk.press("return"); // a fresh line, and no correction left to take back
        desk.clearEditor();
        desk.selectSource(marlet::platform::InputSources::usID);
        // Every round is the person's first disagreement with the word.
        desk.switcher().disagreements().forget();
        desk.type(c.before);
        if (c.prepare) {
            c.prepare(desk);
        }
        const auto start = WallClock::now();
        if (!untilField(desk, c)) {
            state.SkipWithError(
                ("the field never held \"" + std::string(c.expected) + "\" but \"" + desk.editorText() + "\"")
                    .c_str());
            return;
        }
        wall.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - start).count());
        state.SetIterationTime(wall.back() / 1000);
        desk.clock.advance(1.0); // the audit and the source settle before the next word
    }
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["p99_ms"] = percentile(wall, 0.99);
}

void typeKey(LayoutDesk& desk, std::string_view key) {
    desk.type(key);
}

} // namespace

// `ghbdtn ` with live conversion off: the space to `привет `.
static void BM_LayoutBoundaryCorrection(benchmark::State& state) {
    typeRepeatedly(state, {false, "ghbdtn", [](LayoutDesk& d) { typeKey(d, " "); }, "привет ", {}});
}
BENCHMARK(BM_LayoutBoundaryCorrection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Live conversion on: the `b` of `ghb` to `при`.
static void BM_LayoutLiveFlip(benchmark::State& state) {
    typeRepeatedly(state, {true, "gh", [](LayoutDesk& d) { typeKey(d, "b"); }, "при", {}});
}
BENCHMARK(BM_LayoutLiveFlip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The baseline: `hello ` kept, the space to the field.
static void BM_LayoutKeptWord(benchmark::State& state) {
    typeRepeatedly(state, {false, "hello", [](LayoutDesk& d) { typeKey(d, " "); }, "hello ", {}});
}
BENCHMARK(BM_LayoutKeptWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Command-Z half a second after `привет `, to `ghbdtn ` back.
static void BM_LayoutUndo(benchmark::State& state) {
    typeRepeatedly(state, {false, "ghbdtn ", [](LayoutDesk& d) { d.press("cmd+z"); }, "ghbdtn ",
                           [](LayoutDesk& d) { d.clock.advance(0.5); }});
}
BENCHMARK(BM_LayoutUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
