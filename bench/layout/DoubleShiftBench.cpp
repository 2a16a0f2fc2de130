#include "bench/layout/LayoutModelsFolder.hpp"
#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace marlet;

namespace {

// The switcher on with its models, the U.S. and Russian sources, the word `ghbdtn` just typed.
struct DoubleShiftFixture {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    LayoutSwitcher switcher;

    DoubleShiftFixture() {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
        desktop.inputSources().enable(platform::InputSources::russianID);
        switcher.words().setModelsDir(layoutModelsFolder);
        switcher.words().publishModels(LayoutWordData::readModels(layoutModelsFolder, true, {}), false);
    }
    bool logHolds(std::string_view text) const {
        std::ifstream in(Log::filePath());
        for (std::string line; std::getline(in, line);) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // What the last run left behind ends (the paste's lease, the source), untimed.
    void settle() {
        clock->advance(2);
        (void)desktop.inputSources().select(platform::InputSources::usID);
        clock->runUntilIdle();
        switcher.typing().setLastTypedWord(std::nullopt);
        switcher.typing().setLastCorrection(std::nullopt);
        switcher.typing().setBuf("ghbdtn");
        switcher.typing().setBufStart(LayoutSwitcher::BufStart::clean);
    }
};

double doubleShiftMedian(std::vector<double> samples) {
    std::ranges::sort(samples);
    return samples[samples.size() / 2];
}

void timeDoubleShiftStep(benchmark::State& state, DoubleShiftFixture& fixture,
                         const std::function<void()>& step) {
    std::vector<double> wall;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.settle();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        step();
        wall.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = doubleShiftMedian(wall);
}

} // namespace

// The baseline: the atomic paste of the converted word alone, as the double Shift starts it. With no
// text field in front the paste ends at its clipboard gate, in both rows alike.
static void BM_AtomicPasteAlone(benchmark::State& state) {
    DoubleShiftFixture fixture;
    timeDoubleShiftStep(state, fixture, [&] {
        fixture.switcher.writes().pasteAtomically(
            "привет", 6, TextWriteOrigin::layout, [] { return true; }, [](bool) {});
    });
}
BENCHMARK(BM_AtomicPasteAlone)->Unit(benchmark::kMicrosecond);

// A double Shift's synchronous part after `ghbdtn`: the own record, the conversion, the target source
// and the decision, and the same paste started. Compare with the paste alone.
static void BM_DoubleShiftSynchronousPart(benchmark::State& state) {
    DoubleShiftFixture fixture;
    fixture.settle();
    fixture.switcher.manual().handleDoubleShift();
    if (!fixture.logHolds("layout: double Shift → manual converter (word from layer memory)") ||
        !fixture.logHolds("layout/paste: ")) {
        state.SkipWithError("the double Shift did not reach the paste");
        return;
    }
    timeDoubleShiftStep(state, fixture, [&] { fixture.switcher.manual().handleDoubleShift(); });
}
BENCHMARK(BM_DoubleShiftSynchronousPart)->Unit(benchmark::kMicrosecond);
