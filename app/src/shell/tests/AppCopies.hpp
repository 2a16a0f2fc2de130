#pragma once

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace marlet::testing {

// Copies of the app's own launch in bundles of the test's home, started as a relaunch or an update
// starts them: each bundle's executable is the faulted launch (MARLET_FAULTED_LAUNCH), Marlet's
// process entry run with the fault a test names in MARLET_FAULTED_LAUNCH and the handover's times in
// MARLET_FAULTED_TIMING, both passed to the copies in this process's environment. The copies log into
// the test's own app log.
class AppCopiesTest : public ShellTest {
protected:
    // A pid past the most the kernel ever gives (PID_MAX_LIMIT, 4194304): an old copy already gone.
    static constexpr int goneCopy = 4194305;
    // Real seconds a wait on the copies takes at most. Their launches take a second or two, ten times
    // that on a loaded machine under the sanitizer; this bounds a broken test, not a timing under test.
    static constexpr double copiesBound = 60;

    static std::string program() { return read(MARLET_FAULTED_LAUNCH); }
    static void writeExecutable(const std::filesystem::path& path, std::string_view contents,
                                unsigned mode = 0755) {
        write(path, contents);
        ::chmod(path.c_str(), mode);
    }
    // The program as `path`: a name of its own for the program's file where the volume allows, else a
    // copy. A form that changes the file writes its own instead.
    static void placeProgram(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::error_code linked;
        std::filesystem::create_hard_link(MARLET_FAULTED_LAUNCH, path, linked);
        if (linked) {
            writeExecutable(path, program());
        }
    }
    // A bundle of the app of `version`, a developer build (it asks no update site), whose executable is
    // the program under `executable`.
    static std::filesystem::path makeBundle(const std::filesystem::path& bundle, const std::string& version,
                                            const std::string& executable = "Marlet") {
        write(bundle / "Contents/Info.json",
              platform::dumpJson(platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                                {"CFBundleShortVersionString", version},
                                                {"CFBundleExecutable", executable},
                                                {"MarletBuildChannel", "developer"}}));
        placeProgram(bundle / "Contents/MacOS" / executable);
        return bundle;
    }
    static void useTiming(double quietSpell, double ranWithin) {
        std::ostringstream timing;
        timing << quietSpell << "," << ranWithin;
        platform::Environment::current().set("MARLET_FAULTED_TIMING", timing.str());
    }
    static void useFault(const std::string& fault) {
        platform::Environment::current().set("MARLET_FAULTED_LAUNCH", fault);
    }

    // The copy that holds the single-instance lock now, by the pid it wrote into the lock file, when
    // that one runs.
    std::optional<int> lockHolder() const {
        const std::string lock =
            readBack(home() / "Library/Application Support/Marlet/Runtime/gui-instance.lock").value_or("");
        if (!lock.starts_with("pid=")) {
            return std::nullopt;
        }
        const int pid = std::atoi(lock.c_str() + 4);
        return pid > 0 && !hasEnded(pid) ? std::optional(pid) : std::nullopt;
    }
    // The helpers a faulted launch started, each with the pid of the launch that started it.
    std::vector<std::pair<int, int>> helpers() const {
        std::vector<std::pair<int, int>> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(home() / "helpers", error)) {
            std::istringstream pids(read(entry.path()));
            int helper = 0;
            int launch = 0;
            pids >> helper >> launch;
            found.emplace_back(helper, launch);
        }
        return found;
    }
    // The app log's messages, the copies' among them, without their times. A copy that ends writes its
    // last line as it goes, without a time.
    static std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::istringstream text(read(Log::filePath()));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(AppLog::startsWithTime(line) ? line.substr(9) : line);
        }
        return lines;
    }
    static std::vector<std::string> logLinesStarting(std::string_view prefix) {
        return AppLog::starting(logLines(), prefix);
    }
    // The log's lines from `from` on.
    static std::vector<std::string> linesSince(std::size_t from) {
        auto lines = logLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
        return lines;
    }
    static long countSince(std::size_t from, std::string_view line) {
        return std::ranges::count(linesSince(from), line);
    }
    // Asks the copy `pid` to quit, as the person's logout does, and waits for its end.
    static bool endCopy(int pid) {
        ::kill(pid, SIGTERM);
        return runMainUntil([pid] { return hasEnded(pid); }, copiesBound);
    }
};

} // namespace marlet::testing
