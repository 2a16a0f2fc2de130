/*
 * Launches the app in a given home, waits until it has come to rest, and reads its memory from
 * /proc. The log's state is taken before the launch, so that lines of earlier runs are not
 * mistaken for this one's. Then come, in order, the wait for a new log line, the rest time, the
 * check for a steady size, the sample and the end of the process; only after that is it judged
 * whether the sample counts.
 */
#include "tests/support/ResidentAtRest.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/ReadBack.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;
using platform::Process;
using Clock = std::chrono::steady_clock;

constexpr std::string_view settledLine = "layout/load: read off main";

// The "<Key>: <n> kB" lines of a /proc file of the process, in kB. The file is read as a stream:
// it tells no size.
std::map<std::string, double> kilobytes(pid_t pid, std::string_view file) {
    // Lines without a trailing " kB" are passed over; "VmRSS:   2048 kB" gives VmRSS the value
    // 2048, since stod skips the leading blanks. A file that cannot be opened gives an empty map,
    // in which a missing key reads as 0.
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
    // One last look, for a condition that came true during the final sleep.
    return done();
}

// The resident size moves by less than 64 kB a second for five seconds in a row, within a minute.
bool settles(pid_t pid) {
    double before = kilobytes(pid, "status")["VmRSS"];
    int still = 0;
    for (int second = 0; second < 60 && still < 5; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double now = kilobytes(pid, "status")["VmRSS"];
        // Each second is compared with the one before it, not with the first. One jump of 64 kB or
        // more sets the count back to 0, so two still seconds, a jump and five still ones settle
        // after eight.
        still = std::abs(now - before) < 64 ? still + 1 : 0;
        before = now;
    }
    return still == 5;
}

// How often the log says the layout data were read: a home that ran the app before holds the lines of
// those launches, and the log may be rotated as this one starts.
std::size_t settledLines(const fs::path& log) {
    const std::string text = readBack(log).value_or("");
    std::size_t count = 0;
    for (auto at = text.find(settledLine); at != std::string::npos; at = text.find(settledLine, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

std::optional<ResidentAtRest> ResidentAtRest::measure(const fs::path& executable, const fs::path& home,
                                                      double restsAfter, std::string& failure) {
    fs::create_directories(home / "run");
    Process::Options options;
    options.executable = executable.string();
    options.environment = {{"HOME", home.string()},
                           {"TMPDIR", home.string()},
                           {"XDG_RUNTIME_DIR", (home / "run").string()},
                           {"PATH", "/usr/bin:/bin"}};
    const fs::path log = home / "Library/Logs/Marlet/marlet.log";
    const std::size_t settledBefore = settledLines(log);
    const auto rotated = [&] {
        std::error_code error;
        // With an error_code the call does not throw where no rotated log exists; it gives the
        // same minimum time before and after.
        return fs::last_write_time(fs::path(log.string() + ".1"), error);
    };
    const auto rotatedBefore = rotated();
    auto launched = Process::launch(options);
    if (!launched) {
        failure = "Marlet did not start: " + launched.error().message();
        return std::nullopt;
    }
    std::shared_ptr<Process> app = launched->process;
    const pid_t pid = app->processIdentifier();
    // Counted from just after the launch, so the wait for the log uses up part of this time rather
    // than adding to it.
    const auto rests = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(restsAfter));
    bool read = waitFor(
        [&] {
            const std::size_t now = settledLines(log);
            // Rotation starts the count again: with 5 lines before and 1 in the new log, 1 > 5
            // fails, but the changed time of the rotated file shows that the line is new.
            return now > settledBefore || (now > 0 && rotated() != rotatedBefore);
        },
        std::chrono::seconds(120));
    std::this_thread::sleep_until(rests);
    bool settled = read && settles(pid);
    // Taken while the app still runs, and before the outcome is judged, so that the failing paths
    // end the process too.
    const ResidentAtRest resident = of(pid);
    app->terminate();
    bool quit = app->waitUntilExit(30).has_value();
    if (!quit) {
        app->kill();
        app->waitUntilExit();
    }
    if (!read || !settled || !quit) {
        // The earliest failed step is named, since settles is not even run when the read did not
        // finish.
        failure = !read      ? "the layout read never finished"
                  : !settled ? "the resident size never settled"
                             : "Marlet did not quit on SIGTERM";
        return std::nullopt;
    }
    return resident;
}

ResidentAtRest ResidentAtRest::of(pid_t pid) {
    std::map<std::string, double> status = kilobytes(pid, "status");
    std::map<std::string, double> rollup = kilobytes(pid, "smaps_rollup");
    return ResidentAtRest{status["VmRSS"] / 1024, status["RssAnon"] / 1024, status["RssFile"] / 1024,
                          rollup["Pss"] / 1024};
}

} // namespace marlet::testing
