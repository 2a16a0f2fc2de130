// The plain launch, as a person first meets it: the real Marlet started in a scratch home past its
// first run, left until it has taken its keys, then asked to quit with SIGTERM; what its log tells of
// the launch, how it quit, and the place of the whole log.
#include "platform/foundation/Process.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace DemoStory = marlet::testing::DemoStory;
using marlet::platform::Process;

const marlet::tools::ProgramUsage
    usage("usage: launch-demo [--log FILE]\n"
          "Launches Marlet in a scratch home, asks it to quit with SIGTERM and tells what its log says of "
          "the launch;\n--log FILE keeps its whole log there.\n");

// Searched for anywhere in the log, whereas `exitLine` has to begin a line once its time is
// removed.
constexpr std::string_view keysTakenLine = "event tap installed";
constexpr std::string_view exitLine = "⚰ Marlet ";

constexpr DemoStory::Kind launchKinds[] = {DemoStory::Kind::interfaceLanguage, DemoStory::Kind::corrector,
                                           DemoStory::Kind::keysTaken};

// The log's lines without their times.
std::vector<std::string> logLines(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Cuts the nine characters that the time takes up at the start; a line without a time
        // stays whole. With the times left on, `exitLine` would not match at the start of a timed
        // line.
        lines.push_back(marlet::testing::AppLog::startsWithTime(line) ? line.substr(9) : line);
    }
    return lines;
}

bool logHolds(const fs::path& log, std::string_view text) {
    // A log that cannot be read counts as empty, so polling may begin before Marlet has created
    // the file.
    return marlet::testing::readBack(log).value_or("").find(text) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = marlet::testing::DemoLog::Arguments::parse(argc, argv);
    // The demo takes no operand, so a stray one is refused instead of ignored.
    if (!arguments || arguments->operand) {
        return usage.refuse();
    }
    const fs::path kept = arguments->log.value_or("build/run/launch.log");
    marlet::testing::TempHome home;
    // A first run that is over, so the launch starts without the tour.
    marlet::testing::finishFirstRunOfInstalledApp(home.path());
    // Launching and waiting for a process is the platform's.
    marlet::platform::Platform platform{std::make_shared<marlet::platform::ManualClock>()};
    // The folder has to exist before the launch, since `XDG_RUNTIME_DIR` names it.
    fs::create_directories(home.path() / "run");
    Process::Options options;
    options.executable = MARLET_APP_EXECUTABLE;
    options.environment = {{"HOME", home.path().string()},
                           {"TMPDIR", home.path().string()},
                           {"XDG_RUNTIME_DIR", (home.path() / "run").string()},
                           {"PATH", "/usr/bin:/bin"}};
    auto launched = Process::launch(options);
    if (!launched) {
        std::cerr << "Marlet did not start: " << launched.error().message() << '\n';
        return 1;
    }
    // Lies under the scratch home because the app is given that folder as its `HOME`.
    const fs::path log = home.path() / "Library/Logs/Marlet/marlet.log";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!logHolds(log, keysTakenLine) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Looks once more, because the loop does not tell whether the line or the deadline ended it,
    // and the line may have come during the last sleep.
    const bool tookItsKeys = logHolds(log, keysTakenLine);
    // Sent even when the keys were never taken, so the log of a failed start is still kept and
    // told.
    launched->process->terminate();
    std::optional<Process::Termination> ended = launched->process->waitUntilExit(30);
    // After 30 s without an exit the process is killed and awaited with no limit, because the
    // report below reads `ended` without checking it. Such a run cannot count as clean.
    if (!ended) {
        launched->process->kill();
        ended = launched->process->waitUntilExit();
    }
    std::error_code error;
    // A bare file name such as `launch.log` has no parent, and there is no folder to create for
    // it.
    if (kept.has_parent_path()) {
        fs::create_directories(kept.parent_path(), error);
    }
    // Copied only after the process has ended, so the exit line is included. The call sets `error`
    // anew, so a folder that could not be created shows up here as a failed copy.
    fs::copy_file(log, kept, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "cannot keep Marlet's log in " << kept.string() << ": " << error.message() << '\n';
        return 1;
    }
    const std::vector<std::string> lines = logLines(kept);
    std::cout << (tookItsKeys
                      ? "Marlet started in the menu bar and took its keys; its log tells:\n"
                      : "Marlet started, but in 10 s its log never said it took its keys; it tells:\n");
    for (const std::string& sentence : DemoStory::tell(lines, launchKinds, true)) {
        std::cout << "  " << sentence << '\n';
    }
    std::string last;
    // Keeps the last matching line, and stays empty when the log has none.
    for (const std::string& line : lines) {
        if (line.starts_with(exitLine)) {
            last = line;
        }
    }
    // All three must hold: it exited by itself, with status 0, and its last exit line says so.
    // Status 0 with no exit line in the log is therefore not clean.
    const bool clean = ended->reason == Process::Termination::Reason::exit && ended->status == 0 &&
                       last.find("normal exit") != std::string::npos;
    if (clean) {
        std::cout << "SIGTERM asked it to quit, and it quit as from its menu: status 0, its log ending on a "
                     "normal exit\n";
    } else {
        // `status` is read two ways: as the exit status after an exit, otherwise as the number of
        // the signal that ended the process.
        std::cout << "SIGTERM asked it to quit, and it ended "
                  << (ended->reason == Process::Termination::Reason::exit ? "with status " : "by signal ")
                  << ended->status << "; its log ends " << (last.empty() ? "with no exit line" : "on " + last)
                  << '\n';
    }
    marlet::testing::DemoLog::nameWhole(std::cout, kept);
    // A clean quit still returns 1 when the keys were not taken within the 10 s.
    return clean && tookItsKeys ? 0 : 1;
}
