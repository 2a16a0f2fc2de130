// What a person meets the first time after a launch: the settings window's first show, and each
// page's first visit, each in a process of its own that has drawn nothing before, so that every sample
// is a first iteration: its fonts, text layouts, shadows, masks and fresh pages all cold but what the
// app draws ahead once idle after its launch (the settings window's first page, hidden). Each sample
// is a child forked from this program, which itself draws nothing; the child builds its setting
// (untimed, as the app's launch would, and as idle after it), times the step, its layout and its draw
// at 2× and the page faults of the whole, and writes them back. Notes the median and the 95th and 99th percentiles of
// each over the samples.
#include "bench/settings/PageSwitchSetting.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "settings/V4Page.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace marlet;
using marlet::bench::PageSwitchPhases;
using marlet::bench::PageSwitchSetting;

namespace {

// One sample's figures: the whole step, its first phase, its layout and its draw in milliseconds,
// and the minor page faults taken meanwhile.
using FreshSample = std::array<double, 5>;

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What readies a sample's setting, untimed, and the step timed after it, which says whether it could
// be taken.
using SampleStep = std::function<bool(PageSwitchSetting&)>;

// Builds the setting, readies it with `prepare` and times `act` with the layout and draw after it,
// in this process: the child's part of a sample. None when either could not be done.
std::optional<FreshSample> sampleHere(const SampleStep& prepare, const SampleStep& act) {
    PageSwitchSetting setting;
    if (!prepare(setting)) {
        return std::nullopt;
    }
    PageSwitchPhases phases;
    bool acted = false;
    const long faults = minorFaults();
    phases.time(setting, [&] { acted = act(setting); });
    const long taken = minorFaults() - faults;
    if (!acted) {
        return std::nullopt;
    }
    return FreshSample{phases.whole[0], phases.first[0], phases.layout[0], phases.draw[0],
                       static_cast<double>(taken)};
}

bool writeAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// One sample in a child forked from this process; none, with `failure` saying why, when the child
// could not be made, wrote no figures or did not end well.
std::optional<FreshSample> sampleInFreshProcess(const SampleStep& prepare, const SampleStep& act,
                                                std::string& failure) {
    int ends[2];
    if (::pipe(ends) != 0) {
        failure = "no pipe to the child";
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        failure = "the child could not be forked";
        return std::nullopt;
    }
    if (child == 0) {
        ::close(ends[0]);
        // The allocator's thresholds as the app's own start holds them.
        platform::HeapMemory::holdThresholds();
        const auto sample = sampleHere(prepare, act);
        // The setting is gone (its home with it); nothing of the parent's is run again on the way out.
        ::_exit(sample && writeAll(ends[1], sample->data(), sizeof *sample) ? 0 : 1);
    }
    ::close(ends[1]);
    FreshSample sample{};
    std::size_t got = 0;
    auto* into = reinterpret_cast<char*>(sample.data());
    while (got < sizeof sample) {
        const ssize_t read = ::read(ends[0], into + got, sizeof sample - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof sample || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = "the child took no sample (the step could not be done, or the child failed)";
        return std::nullopt;
    }
    return sample;
}

// Each iteration one sample in a fresh process; its time is the sample's whole step.
void timeInFreshProcesses(benchmark::State& state, const char* firstName, const SampleStep& prepare,
                          const SampleStep& act) {
    PageSwitchPhases phases;
    std::vector<double> faults;
    for (auto _ : state) {
        std::string failure;
        const auto sample = sampleInFreshProcess(prepare, act, failure);
        if (!sample) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime((*sample)[0] / 1000);
        phases.whole.push_back((*sample)[0]);
        phases.first.push_back((*sample)[1]);
        phases.layout.push_back((*sample)[2]);
        phases.draw.push_back((*sample)[3]);
        faults.push_back((*sample)[4]);
    }
    phases.note(state, firstName);
    state.counters["faults_median"] = bench::percentile(faults, 0.5);
}

bool idleAfterLaunch(PageSwitchSetting& setting) {
    setting.idleAfterLaunch();
    return true;
}

// The window shown on home, from `show` to its first frame.
bool showHome(PageSwitchSetting& setting) {
    setting.window().show(V4Page::home);
    setting.clock->runUntilIdle();
    return setting.window().host() != nullptr;
}

// Ready for the page's first visit: the window on home with every rail entry shown, drawn once, and
// for home itself another page; then the person's pause before the click.
bool readyToVisit(PageSwitchSetting& setting, V4Page page) {
    setting.idleAfterLaunch();
    setting.showHome();
    if (page != V4Page::home) {
        setting.pause();
        return true;
    }
    const platform::ui::Node* entry = setting.railEntry(V4Page::keys);
    if (entry) {
        setting.clickAt(*entry);
        (void)setting.host().render(2);
        setting.pause();
    }
    return entry != nullptr;
}

// A click on the page's rail entry.
bool visit(PageSwitchSetting& setting, V4Page page) {
    const platform::ui::Node* entry = setting.railEntry(page);
    if (entry) {
        setting.clickAt(*entry);
    }
    return entry != nullptr;
}

const bool freshProcessRegistered = [] {
    constexpr int samples = 20;
    benchmark::RegisterBenchmark("BM_SettingsFirstShowInFreshProcess",
                                 [](benchmark::State& state) {
                                     timeInFreshProcesses(state, "build", idleAfterLaunch, showHome);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(samples);
    for (const V4Page page : bench::pageSwitchPages) {
        const std::string name(v4PageNames.rawValue(page));
        const auto sample = [page](benchmark::State& state) {
            timeInFreshProcesses(
                state, "click", [page](PageSwitchSetting& setting) { return readyToVisit(setting, page); },
                [page](PageSwitchSetting& setting) { return visit(setting, page); });
        };
        benchmark::RegisterBenchmark(("BM_SettingsPageFirstVisitInFreshProcess/" + name).c_str(), sample)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(samples);
    }
    return true;
}();

} // namespace
