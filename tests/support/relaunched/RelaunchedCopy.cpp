// A stand-in for the app's executable in the bundles of the relaunch and update tests, going through the
// app's own steps in the app's order. Started as a new copy, it takes over as the app's launch does
// (platform::Handover): it opens its lock file (the app's, "gui-instance.lock"), says it came up, waits
// for the copy it replaces and takes the lock; an update's copy then takes its place, and every launch
// that holds the lock clears what updates left beside its bundle (BundleInstaller). In place of the
// rest of a launch it appends one line to the file named by MARLET_RELAUNCHED_RECORD (a FIFO there
// waits for it): its name, how many arguments its launch got, whether the copy it replaced was gone by
// then, its bundle's version and where its bundle is, and it ends. Started without a handover, it is an
// ordinary launch; one that finds the lock held tells "duplicate".
//
// With "--hold" it plays the running copy until its standard input ends. With "--install <bundle>
// <place>" it plays a running copy that installs an update: it stages a copy of <bundle> beside
// <place>, starts the staged copy as its new one and quits once that came up; when it did not, it removes
// the staging folder, stays and tells "stays" with the number of its children left unreaped. Each line
// starts with the copy's role and process identifier.
//
// MARLET_HANDOVER_END="<step>=<how>" ends the copy at that step on purpose, for the tests of every
// step: "exit" (status 1), "crash" (SIGSEGV), "kill" (SIGKILL), "hang" (it waits for good) or "kill-old"
// (the copy it replaces gets SIGKILL, and this one goes on). The old copy's steps are "checked" and "staged",
// the new one's "launching", "came-up", "locked" and "placed". MARLET_HANDOVER_TAKE_PLACE_FAILS=<errno> makes
// the new copy's exchange into the place fail.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "tests/support/ChildProcesses.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace marlet::platform;
namespace BundleInstaller = update::BundleInstaller;

void tell(const std::string& role, const std::string& line) {
    if (const char* record = std::getenv("MARLET_RELAUNCHED_RECORD")) {
        std::ofstream(record, std::ios::app) << role << " " << ::getpid() << " " << line << "\n";
    }
}

// Ends this copy here when the test asked for it; the copy it replaces is `old`.
void endAt(const std::string& step, pid_t old = 0) {
    const char* end = std::getenv("MARLET_HANDOVER_END");
    const std::string asked = end ? end : "";
    if (asked.rfind(step + "=", 0) != 0) {
        return;
    }
    const std::string how = asked.substr(step.size() + 1);
    if (how == "exit") {
        ::_exit(1);
    } else if (how == "crash") {
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    } else if (how == "kill") {
        ::raise(SIGKILL);
    } else if (how == "kill-old" && old > 0) {
        ::kill(old, SIGKILL);
    } else if (how == "hang") {
        while (true) {
            ::pause();
        }
    }
}

fs::path lockFile() {
    return Files::home() / "Library/Application Support/Marlet/Runtime/gui-instance.lock";
}

std::string versionOf(const fs::path& bundle) {
    auto opened = Bundle::open(bundle);
    return opened ? jsonString(opened->infoDictionary(), "CFBundleShortVersionString").value_or("none")
                  : "none";
}

// The app's launch, as far as the handover goes.
int launch(std::vector<std::string> arguments) {
    const pid_t old = arguments.size() > 2 ? std::atoi(arguments[2].c_str()) : 0;
    auto arrival = Handover::Arrival::take(arguments);
    tell("new", "started");
    Platform platform(std::make_shared<SystemClock>());
    if (const char* fails = std::getenv("MARLET_HANDOVER_TAKE_PLACE_FAILS")) {
        BundleInstaller::failTakePlaceForTesting(std::atoi(fails));
    }
    endAt("launching", old);
    (void)Files::createPrivateFolder(lockFile().parent_path());
    constexpr OwnFile::Mode lockMode{true, OwnFile::Existing::keep, false, true};
    auto lock = OwnFile::open(lockFile(), lockMode);
    if (!lock) {
        tell("new", "no lock: " + lock.error().message());
        return 1;
    }
    if (arrival) {
        arrival->comeUp();
    }
    endAt("came-up", old);
    if (::flock(lock->get(), LOCK_EX | LOCK_NB) != 0) {
        tell("new", "duplicate");
        return 0;
    }
    endAt("locked");
    fs::path bundle = Bundle::main().bundlePath();
    std::string placed;
    if (arrival && arrival->place()) {
        auto taken = BundleInstaller::takePlace(bundle, *arrival->place());
        placed = taken ? " placed" : " not placed: " + taken.error();
        if (taken) {
            bundle = *arrival->place();
        }
    }
    endAt("placed");
    for (const auto& leftover :
         BundleInstaller::clearLeftovers(arrival && arrival->place() ? *arrival->place() : bundle, bundle)) {
        if (leftover.failure) {
            tell("new", "left " + leftover.folder.string() + ": " + *leftover.failure);
        }
    }
    tell("new", fs::path(arguments[0]).filename().string() + " " + std::to_string(arguments.size()) + " " +
                    (old == 0 || marlet::testing::hasEnded(old) ? "gone" : "running") + " " + versionOf(bundle) + " " +
                    bundle.string() + placed);
    return 0;
}

// A running copy that installs the update `source` in `place`.
int install(const fs::path& source, const fs::path& place) {
    Platform platform(std::make_shared<SystemClock>());
    endAt("checked");
    const fs::path staging =
        place.parent_path() / (std::string(BundleInstaller::stagingPrefix) + Crypto::uuidString());
    const fs::path staged = staging / "unpacked" / place.filename();
    fs::create_directories(staged.parent_path());
    fs::copy(source, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    endAt("staged");
    auto ready = BundleInstaller::stagedBundle(staged.parent_path(), place.filename(), versionOf(staged));
    auto executable = ready ? Bundle::open(staged).value().executablePath() : std::nullopt;
    if (!executable) {
        fs::remove_all(staging);
        tell("old", "refused " + (ready ? "no executable" : ready.error().message));
        return 0;
    }
    std::optional<bool> cameUp;
    Handover::start({*executable, ::getpid(), 20, staging.parent_path() / "relaunch-failure.log", place},
                    DispatchQueue::main(), [&](std::expected<void, std::string> came) {
                        cameUp = came.has_value();
                        if (!came) {
                            tell("old", "new copy did not come up: " + came.error());
                        }
                        RunLoop::main().stop();
                    });
    RunLoop::main().run();
    if (*cameUp) {
        tell("old", "handed over");
        return 0;
    }
    fs::remove_all(staging);
    // Once the copy that did not come up has ended, the watch has collected it.
    for (int tries = 0; tries < 100 && marlet::testing::unreapedChildren().size() > 0; ++tries) {
        ::usleep(20'000);
    }
    tell("old", "stays, zombies " + std::to_string(marlet::testing::unreapedChildren().size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    ::signal(SIGPIPE, SIG_IGN);
    if (arguments.size() == 2 && arguments[1] == "--hold") {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        return 0;
    }
    if (arguments.size() == 4 && arguments[1] == "--install") {
        return install(arguments[2], arguments[3]);
    }
    return launch(std::move(arguments));
}
