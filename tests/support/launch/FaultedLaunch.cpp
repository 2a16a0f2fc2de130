// The app's own launch, with a fault of the test's choosing: the same process entry as Marlet's main
// (ProcessEntry::run), given hooks that end the launch at one of its steps, for the handover tests'
// bundles. Nothing of the launch is played here; only the fault is.
//
// MARLET_FAULTED_LAUNCH="<version>:<step>=<how>[@<seconds>][+helper][:once]" ends the launch of the
// bundle of <version> as the step named <step> (AppDelegate::launchStepNames) begins, or <seconds>
// later on the main loop: "exit" (status 1), "crash" (SIGSEGV) or "hang" (the main thread waits for
// good). "+helper" first starts a helper in a session of its own that outlives its parent (a double
// fork), which leaves its pid and the launch's in "$HOME/helpers/<pid>". ":once" ends only the first launch
// of that version that gets there. MARLET_FAULTED_TIMING="<quiet spell>,<ran within>" gives the handover's
// times. MARLET_FAULTED_PLACE_MOUNTED="<version>:<folder>" makes <folder> a mount point of its own in
// the launch of <version>, in a mount namespace of the launch's own, so that the system refuses to
// move it (EBUSY), as an administrator's mount in the place would.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "shell/ProcessEntry.hpp"
#include "tests/support/OwnMountNamespace.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The version the bundle around this program names, read before there is a platform.
std::string ownVersion() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    std::ifstream info(executable.parent_path().parent_path() / "Info.json");
    std::stringstream text;
    text << info.rdbuf();
    auto parsed = marlet::platform::parseJson(text.str());
    return parsed ? marlet::platform::jsonString(*parsed, "CFBundleShortVersionString").value_or("") : "";
}

struct Fault {
    std::string version;
    std::string step;
    std::string how;
    double after = -1;
    bool helper = false;
    bool once = false;
};

std::optional<Fault> fault() {
    const std::string text = environment("MARLET_FAULTED_LAUNCH");
    const auto colon = text.find(':');
    const auto equals = text.find('=', colon);
    if (colon == std::string::npos || equals == std::string::npos) {
        return std::nullopt;
    }
    Fault fault{text.substr(0, colon), text.substr(colon + 1, equals - colon - 1), text.substr(equals + 1)};
    if (fault.how.ends_with(":once")) {
        fault.once = true;
        fault.how.resize(fault.how.size() - 5);
    }
    if (fault.how.ends_with("+helper")) {
        fault.helper = true;
        fault.how.resize(fault.how.size() - 7);
    }
    if (const auto at = fault.how.find('@'); at != std::string::npos) {
        fault.after = std::stod(fault.how.substr(at + 1));
        fault.how.resize(at);
    }
    return fault;
}

// A helper in a session of its own whose parent ends at once, so that it hangs below whoever reaps
// orphans; its pid is left in the home.
void startHelper() {
    const std::string folder = environment("HOME") + "/helpers";
    const std::string launch = std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0700);
    if (const pid_t middle = ::fork(); middle == 0) {
        ::setsid();
        if (::fork() == 0) {
            const std::string pid = std::to_string(::getpid());
            const std::string file = folder + "/" + pid;
            const std::string pids = pid + " " + launch;
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            (void)!::write(fd, pids.data(), pids.size());
            ::close(fd);
            while (true) {
                ::pause();
            }
        }
        ::_exit(0);
    } else if (middle > 0) {
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

[[noreturn]] void end(const std::string& how) {
    if (how == "crash") {
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    }
    if (how == "hang") {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        while (true) {
            ::pause();
        }
    }
    ::_exit(1);
}

void act(const Fault& fault, std::string_view step) {
    const auto version = marlet::platform::jsonString(marlet::platform::Bundle::main().infoDictionary(),
                                                      "CFBundleShortVersionString");
    if (step != fault.step || version.value_or("") != fault.version) {
        return;
    }
    if (fault.once) {
        const std::string marker = environment("HOME") + "/faulted-once";
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        ::close(fd);
    }
    if (fault.helper) {
        startHelper();
    }
    if (fault.after < 0) {
        end(fault.how);
    }
    marlet::platform::DispatchQueue::main().asyncAfter(fault.after, [how = fault.how] { end(how); });
}

} // namespace

int main(int argc, char** argv) {
    const std::string mounted = environment("MARLET_FAULTED_PLACE_MOUNTED");
    if (const auto colon = mounted.find(':');
        colon != std::string::npos && mounted.substr(0, colon) == ownVersion()) {
        if (!marlet::testing::mountInPlace(mounted.substr(colon + 1))) {
            return 2;
        }
    }
    marlet::LaunchHooks hooks;
    if (const std::string timing = environment("MARLET_FAULTED_TIMING"); !timing.empty()) {
        hooks.timing.quietSpell = std::stod(timing);
        hooks.timing.ranWithin = std::stod(timing.substr(timing.find(',') + 1));
    }
    const auto chosen = fault();
    hooks.beforeStep = [chosen](std::string_view step) {
        // As in the app's tests: the launch arrival would be drawn frame by frame on the software
        // renderer.
        marlet::platform::gpu::GpuSwitches::current().noDevice = true;
        if (chosen) {
            act(*chosen, step);
        }
    };
    return marlet::ProcessEntry::run(std::vector<std::string>(argv, argv + argc), hooks);
}
