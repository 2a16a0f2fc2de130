// The memory Marlet holds at rest: the real app launched in a fresh home folder, as `scripts/run
// --launch` starts it, measured once its layout models and spelling data are read and its resident
// size has stopped moving (longer than the presence holds the GPU after its last frame), then quit
// with SIGTERM; with the presence's drop, and with the presence style set to the bar icon. Each figure is the
// median over the iterations, in MiB: all resident pages, the anonymous ones (the heap), the file-backed ones
// (code and mapped files, shared with other processes) and the proportional set size, which divides the
// shared pages among the processes using them.

#include "platform/foundation/Process.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using marlet::platform::Process;
using Clock = std::chrono::steady_clock;

constexpr std::string_view settledLine = "layout/load: read off main";

// The "<Key>: <n> kB" lines of a /proc file of the process, in kB. The file is read as a stream:
// it tells no size.
std::map<std::string, double> kilobytes(pid_t pid, std::string_view file) {
    std::map<std::string, double> values;
    std::ifstream lines("/proc/" + std::to_string(pid) + "/" + std::string(file));
    for (std::string line; std::getline(lines, line);) {
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && line.ends_with(" kB")) {
            values[line.substr(0, colon)] = std::stod(line.substr(colon + 1));
        }
    }
    return values;
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    for (auto end = Clock::now() + limit; Clock::now() < end;) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// The resident size moves by less than 64 kB a second for five seconds in a row, within a minute.
bool settles(pid_t pid) {
    double before = kilobytes(pid, "status")["VmRSS"];
    int still = 0;
    for (int second = 0; second < 60 && still < 5; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double now = kilobytes(pid, "status")["VmRSS"];
        still = std::abs(now - before) < 64 ? still + 1 : 0;
        before = now;
    }
    return still == 5;
}

struct Resident {
    double rss = 0;
    double anon = 0;
    double file = 0;
    double pss = 0;
};

// One launch, measured once it has settled.
std::optional<Resident> launchAndMeasure(bool barIcon, std::string& failure) {
    marlet::testing::TempHome home;
    fs::create_directories(home.path() / "run");
    if (barIcon) {
        fs::create_directories(home.path() / "Library/Preferences");
        std::ofstream(home.path() / "Library/Preferences/com.marlet.json")
            << R"({"presenceStyle": "barIcon"})";
    }
    Process::Options options;
    options.executable = MARLET_APP_EXECUTABLE;
    options.environment = {{"HOME", home.path().string()},
                           {"TMPDIR", home.path().string()},
                           {"XDG_RUNTIME_DIR", (home.path() / "run").string()},
                           {"PATH", "/usr/bin:/bin"}};
    auto launched = Process::launch(options);
    if (!launched) {
        failure = "Marlet did not start: " + launched.error().message();
        return std::nullopt;
    }
    std::shared_ptr<Process> app = launched->process;
    const pid_t pid = app->processIdentifier();
    const fs::path log = home.path() / "Library/Logs/Marlet/marlet.log";
    bool read = waitFor(
        [&] { return marlet::testing::readBack(log).value_or("").find(settledLine) != std::string::npos; },
        std::chrono::seconds(120));
    bool settled = read && settles(pid);
    std::map<std::string, double> status = kilobytes(pid, "status");
    std::map<std::string, double> rollup = kilobytes(pid, "smaps_rollup");
    app->terminate();
    bool quit = app->waitUntilExit(30).has_value();
    if (!quit) {
        app->kill();
        app->waitUntilExit();
    }
    if (!read || !settled || !quit) {
        failure = !read      ? "the layout read never finished"
                  : !settled ? "the resident size never settled"
                             : "Marlet did not quit on SIGTERM";
        return std::nullopt;
    }
    return Resident{status["VmRSS"] / 1024, status["RssAnon"] / 1024, status["RssFile"] / 1024,
                    rollup["Pss"] / 1024};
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
        std::optional<Resident> resident = launchAndMeasure(state.range(0) == 1, failure);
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
