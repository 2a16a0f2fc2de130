// The first ten seconds of a launch as a person meets them: the real Marlet started in a fresh home
// past its first run, as `scripts/run --launch` starts it, watched every 20 ms until ten seconds after
// its start, then quit with SIGTERM; with the presence's drop, and with the presence style set to the bar
// icon (no drop to draw on the GPU). Each iteration is one launch, so every figure is a first pass.
// Notes the median over the launches of the time from the start to the log's "event tap installed"
// (the keys work from then on), the processor time of the app and of the processes it started in the
// first 5 and 10 s, the app's peak resident size when the keys began to work (VmHWM) and its resident
// size at 5 s and at 10 s. The standard error gets, for the last launch, each thread's processor time
// before the keys worked and over the ten seconds, by its name, with its share; with MARLET_BENCH_EACH
// set, every sample too: its time, the app's resident and anonymous memory and the processor time so far. MARLET_BENCH_APP names
// another build's Marlet to launch instead, for figures of two builds side by side.
#include "bench/e2e/LaunchHome.hpp"
#include "bench/e2e/Percentile.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using marlet::platform::Process;
using Clock = std::chrono::steady_clock;

constexpr std::string_view keysTakenLine = "event tap installed";
constexpr double watchedSeconds = 10;
constexpr double earlySeconds = 5;

// A thread's name and its processor time so far, in seconds, as /proc tells them.
struct ThreadTime {
    std::string name;
    double seconds = 0;
};

// A /proc file's text; none once its process or thread has ended, even while it is read.
std::string procText(const fs::path& path) {
    return marlet::testing::readBack(path).value_or("");
}

// The name and processor time of a /proc stat file: the name in parentheses, then utime and stime as
// its 14th and 15th fields.
std::optional<ThreadTime> readStat(const fs::path& stat) {
    const std::string text = procText(stat);
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    std::istringstream rest(text.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    // After the name: state is field 3, utime 14 and stime 15.
    if (fields.size() < 13) {
        return std::nullopt;
    }
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return ThreadTime{text.substr(open + 1, close - open - 1),
                      (std::stod(fields[11]) + std::stod(fields[12])) / ticks};
}

pid_t parentOf(pid_t pid) {
    const std::string text = procText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// The app and every process below it.
std::set<pid_t> processTree(pid_t app) {
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) {
            const pid_t pid = std::stoi(name);
            parents[pid] = parentOf(pid);
        }
    }
    std::set<pid_t> tree{app};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents) {
            if (tree.contains(parent) && tree.insert(pid).second) {
                grew = true;
            }
        }
    }
    return tree;
}

double kilobytes(pid_t pid, std::string_view key) {
    std::istringstream lines(procText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
            return std::stod(line.substr(key.size() + 1));
        }
    }
    return 0;
}

// What one launch did, watched from its start.
struct Timeline {
    std::optional<double> keysWorking; // seconds from the start
    double peakBeforeKeysMiB = 0;
    double residentEarlyMiB = 0, residentLateMiB = 0;
    double processorEarly = 0, processorLate = 0; // seconds, the app and its children
    // Each thread's processor time (by process and thread id, so that a thread that ended keeps its
    // last figure), when the keys began to work and at the end.
    std::map<std::pair<pid_t, pid_t>, ThreadTime> atKeys, atEnd;
    std::map<pid_t, std::string> processNames;
};

double total(const std::map<std::pair<pid_t, pid_t>, ThreadTime>& threads) {
    double sum = 0;
    for (const auto& [id, thread] : threads) {
        sum += thread.seconds;
    }
    return sum;
}

void sampleThreads(pid_t app, Timeline& timeline) {
    for (const pid_t pid : processTree(app)) {
        std::error_code error;
        const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& task : fs::directory_iterator(tasks, error)) {
            const pid_t tid = std::stoi(task.path().filename().string());
            if (const auto thread = readStat(task.path() / "stat")) {
                timeline.atEnd[{pid, tid}] = *thread;
                if (tid == pid) {
                    timeline.processNames[pid] = thread->name;
                }
            }
        }
    }
}

std::optional<Timeline> watchLaunch(const fs::path& home, std::string& failure) {
    fs::create_directories(home / "run");
    Process::Options options;
    const char* other = std::getenv("MARLET_BENCH_APP");
    options.executable = other ? other : MARLET_APP_EXECUTABLE;
    options.environment = {{"HOME", home.string()},
                           {"TMPDIR", home.string()},
                           {"XDG_RUNTIME_DIR", (home / "run").string()},
                           {"PATH", "/usr/bin:/bin"}};
    const fs::path log = home / "Library/Logs/Marlet/marlet.log";
    const auto start = Clock::now();
    auto launched = Process::launch(options);
    if (!launched) {
        failure = "Marlet did not start: " + launched.error().message();
        return std::nullopt;
    }
    const pid_t pid = launched->process->processIdentifier();
    Timeline timeline;
    bool early = false;
    const bool printEach = std::getenv("MARLET_BENCH_EACH") != nullptr;
    for (;;) {
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        sampleThreads(pid, timeline);
        if (printEach) {
            std::fprintf(stderr, "%.3f s: %.1f MiB resident, %.1f anonymous, %.2f s on processors\n", at,
                         kilobytes(pid, "VmRSS") / 1024, kilobytes(pid, "RssAnon") / 1024, total(timeline.atEnd));
        }
        if (!timeline.keysWorking &&
            marlet::testing::readBack(log).value_or("").find(keysTakenLine) != std::string::npos) {
            timeline.keysWorking = at;
            timeline.peakBeforeKeysMiB = kilobytes(pid, "VmHWM") / 1024;
            timeline.atKeys = timeline.atEnd;
        }
        if (!early && at >= earlySeconds) {
            early = true;
            timeline.processorEarly = total(timeline.atEnd);
            timeline.residentEarlyMiB = kilobytes(pid, "VmRSS") / 1024;
        }
        if (at >= watchedSeconds) {
            timeline.processorLate = total(timeline.atEnd);
            timeline.residentLateMiB = kilobytes(pid, "VmRSS") / 1024;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launched->process->terminate();
    if (!launched->process->waitUntilExit(30)) {
        launched->process->kill();
        launched->process->waitUntilExit();
        failure = "Marlet did not quit on SIGTERM";
        return std::nullopt;
    }
    if (!timeline.keysWorking) {
        failure = "in ten seconds the log never said the keys work";
        return std::nullopt;
    }
    return timeline;
}

// Each thread's time by its process's and its own name, largest first, with its share of all.
void printShares(const Timeline& timeline) {
    const auto byName = [&](const std::map<std::pair<pid_t, pid_t>, ThreadTime>& threads) {
        std::map<std::string, double> named;
        for (const auto& [id, thread] : threads) {
            const auto process = timeline.processNames.find(id.first);
            named[(process != timeline.processNames.end() ? process->second : "?") + " / " + thread.name] +=
                thread.seconds;
        }
        return named;
    };
    const std::map<std::string, double> before = byName(timeline.atKeys);
    const std::map<std::string, double> whole = byName(timeline.atEnd);
    std::vector<std::pair<std::string, double>> order(whole.begin(), whole.end());
    std::ranges::sort(order, [](const auto& a, const auto& b) { return a.second > b.second; });
    const double beforeAll = total(timeline.atKeys);
    const double wholeAll = total(timeline.atEnd);
    std::fprintf(stderr, "keys working at %.2f s; processor time %.2f s before, %.2f s in %.0f s\n",
                 *timeline.keysWorking, beforeAll, wholeAll, watchedSeconds);
    std::fprintf(stderr, "%-48s %18s %18s\n", "process / thread", "before the keys", "in 10 s");
    for (const auto& [name, seconds] : order) {
        const double earlier = before.contains(name) ? before.at(name) : 0;
        std::fprintf(stderr, "%-48s %8.2f s %5.1f %% %8.2f s %5.1f %%\n", name.c_str(), earlier,
                     beforeAll > 0 ? 100 * earlier / beforeAll : 0, seconds,
                     wholeAll > 0 ? 100 * seconds / wholeAll : 0);
    }
}

} // namespace

static void BM_LaunchFirstTenSeconds(benchmark::State& state) {
    marlet::testing::TempHome scratch;
    marlet::platform::Platform platform{std::make_shared<marlet::platform::ManualClock>()};
    std::vector<double> keys, peak, early, late, residentEarly, residentLate;
    std::optional<Timeline> last;
    for (auto _ : state) {
        marlet::testing::TempHome home;
        marlet::bench::readyForLaunch(home.path(), state.range(0) == 1);
        std::string failure;
        last = watchLaunch(home.path(), failure);
        if (!last) {
            state.SkipWithError(failure.c_str());
            return;
        }
        keys.push_back(*last->keysWorking);
        peak.push_back(last->peakBeforeKeysMiB);
        early.push_back(last->processorEarly);
        late.push_back(last->processorLate);
        residentEarly.push_back(last->residentEarlyMiB);
        residentLate.push_back(last->residentLateMiB);
    }
    state.counters["keys_working_s"] = marlet::bench::percentile(keys, 0.5);
    state.counters["peak_before_keys_MiB"] = marlet::bench::percentile(peak, 0.5);
    state.counters["processor_first_5s_s"] = marlet::bench::percentile(early, 0.5);
    state.counters["processor_first_10s_s"] = marlet::bench::percentile(late, 0.5);
    state.counters["resident_at_5s_MiB"] = marlet::bench::percentile(residentEarly, 0.5);
    state.counters["resident_at_10s_MiB"] = marlet::bench::percentile(residentLate, 0.5);
    if (last) {
        printShares(*last);
    }
}
BENCHMARK(BM_LaunchFirstTenSeconds)->ArgName("barIcon")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);
