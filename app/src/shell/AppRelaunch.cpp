#include "shell/AppRelaunch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/Text.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace marlet::AppRelaunch {
namespace {

namespace fs = std::filesystem;

// Every value reaches the script as a positional parameter, never as script text, so paths with
// spaces, quotes or "$" pass unchanged. The shell's own kill asks after the process: a kill program
// may be missing from the host, and then the wait would end at once. An exec that fails ends the
// shell, whose exit trap then leaves its line for the next launch; one that succeeds runs no trap.
constexpr std::string_view script =
    "n=0\n"
    "while kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt \"$2\" ]; do /bin/sleep 0.1; n=$((n+1)); done\n"
    "trap 'printf \"%s could not be started after the wait (status %s)\\n\" \"$3\" \"$?\" >> \"$4\"' EXIT\n"
    "exec \"$3\"";

// The failure file holds a line per relaunch that did not come back: a larger one the shell did not
// write.
constexpr std::size_t failureFileLimit = 64 * 1024;

// The executable the bundle names, when it can run now: what its links lead to is a regular file this
// process may execute. Its path as the bundle names it is what the shell, in this process's folder,
// starts, so a replacement during the wait is what starts.
std::expected<fs::path, std::string> runnableExecutable(const fs::path& bundle) {
    auto opened = platform::Bundle::open(bundle);
    const auto executable = opened ? opened->executablePath() : std::nullopt;
    if (!executable) {
        return std::unexpected(bundle.string() + " names no executable");
    }
    std::error_code error;
    const fs::path resolved = fs::canonical(*executable, error);
    if (error) {
        return std::unexpected(executable->string() + " cannot be found: " + error.message());
    }
    if (!fs::is_regular_file(resolved, error)) {
        return std::unexpected(resolved.string() + " is not a regular file");
    }
    if (!platform::Files::isExecutableFile(resolved)) {
        return std::unexpected(resolved.string() + " is not executable");
    }
    return *executable;
}

} // namespace

bool start(const fs::path& bundle, int pid, int steps) {
    const auto executable = runnableExecutable(bundle);
    if (!executable) {
        Log::write("relaunch: the waiting shell could not be started (" + executable.error() + ")");
        return false;
    }
    // Made now, private, where the shell's line goes should the start after the wait fail.
    Log::prepareChildLog(failureFile().string());
    platform::Process::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c",
                         std::string(script),
                         "marlet-relaunch",
                         std::to_string(pid),
                         std::to_string(steps),
                         executable->string(),
                         failureFile().string()};
    options.environment = platform::Environment::current().all();
    options.outlivesPlatform = true;
    auto launched = platform::Process::launch(options);
    if (!launched) {
        Log::write("relaunch: the waiting shell could not be started (" + launched.error().message() + ")");
        return false;
    }
    return true;
}

fs::path failureFile() {
    return Log::pathInLogDirectory("relaunch-failure.log");
}

void logFailedStarts() {
    const fs::path path = failureFile();
    auto text = platform::Files::read(path, failureFileLimit, platform::Files::Accept::ownFile);
    if (!text && text.error().isNotFound()) {
        return;
    }
    if (!text) {
        Log::write("relaunch: what the last relaunch left could not be read (" + text.error().message() +
                   ")");
    } else {
        for (std::string_view rest = *text; !rest.empty();) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (!line.empty()) {
                Log::write("relaunch: the last relaunch failed: " + platform::Text::escapedControls(line));
            }
        }
    }
    if (auto removed = platform::Files::remove(path); !removed) {
        Log::write("relaunch: " + removed.error().message());
    }
}

} // namespace marlet::AppRelaunch
