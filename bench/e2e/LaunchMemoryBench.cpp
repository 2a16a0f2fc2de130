// The memory Marlet holds at rest as a person's app rests: the real app launched in a fresh home folder
// past its first run, as `scripts/run --launch` starts it (so it installs its taps and plays its launch
// arrival instead of waiting at the first run's download question), measured once its layout models
// and spelling data are read, the settings window it drew ahead once idle after its launch is let go
// again and its resident size has stopped moving (longer than the presence holds the GPU after its
// last frame), then quit with SIGTERM; with the presence's drop, and with the
// presence style set to the bar icon. Each figure is the median over the iterations, in MiB: all
// resident pages, the anonymous ones (the heap), the file-backed ones (code and mapped files, shared
// with other processes) and the proportional set size, which divides the shared pages among the
// processes using them.

#include "bench/e2e/LaunchHome.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/support/ResidentAtRest.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using marlet::testing::ResidentAtRest;

// One launch in a fresh home past its first run, measured once it has settled.
std::optional<ResidentAtRest> launchAndMeasure(bool barIcon, std::string& failure) {
    marlet::testing::TempHome home;
    marlet::bench::readyForLaunch(home.path(), barIcon);
    return ResidentAtRest::measure(MARLET_APP_EXECUTABLE, home.path(),
                                   marlet::PrefsWindow::aheadAfterLaunch + marlet::PrefsWindow::aheadHeld, failure);
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

static void BM_ResidentAfterLaunch(benchmark::State& state) {
    marlet::testing::TempHome home;
    marlet::platform::Platform platform{std::make_shared<marlet::platform::ManualClock>()};
    std::vector<double> rss;
    std::vector<double> anon;
    std::vector<double> file;
    std::vector<double> pss;
    for (auto _ : state) {
        std::string failure;
        std::optional<ResidentAtRest> resident = launchAndMeasure(state.range(0) == 1, failure);
        if (!resident) {
            state.SkipWithError(failure.c_str());
            return;
        }
        rss.push_back(resident->rss);
        anon.push_back(resident->anon);
        file.push_back(resident->file);
        pss.push_back(resident->pss);
    }
    state.counters["rss_MiB"] = median(rss);
    state.counters["anon_MiB"] = median(anon);
    state.counters["file_MiB"] = median(file);
    state.counters["pss_MiB"] = median(pss);
}
// 0: the drop at the top of the screen; 1: the presence style set to the bar icon.
BENCHMARK(BM_ResidentAfterLaunch)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);
