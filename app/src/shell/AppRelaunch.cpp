#include "shell/AppRelaunch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"

#include <optional>
#include <string>

namespace marlet::AppRelaunch {
namespace {

// Every value reaches the script as a positional parameter, never as script text, so paths with
// spaces, quotes or "$" pass unchanged. The shell's own kill asks after the process: a kill program
// may be missing from the host, and then the wait would end at once.
constexpr std::string_view script = "n=0\n"
                                    "while kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt \"$2\" ]; do "
                                    "/bin/sleep 0.1; n=$((n+1)); done\n"
                                    "exec \"$3\"";

std::optional<std::filesystem::path> executableOf(const std::filesystem::path& bundle) {
    auto opened = platform::Bundle::open(bundle);
    return opened ? opened->executablePath() : std::nullopt;
}

} // namespace

bool start(const std::filesystem::path& bundle, int pid, int steps) {
    const auto executable = executableOf(bundle);
    if (!executable) {
        Log::write("relaunch: the waiting shell could not be started (" + bundle.string() +
                   " names no executable)");
        return false;
    }
    platform::Process::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c",
                         std::string(script),
                         "marlet-relaunch",
                         std::to_string(pid),
                         std::to_string(steps),
                         executable->string()};
    options.environment = platform::Environment::current().all();
    options.outlivesPlatform = true;
    auto launched = platform::Process::launch(options);
    if (!launched) {
        Log::write("relaunch: the waiting shell could not be started (" + launched.error().message() + ")");
        return false;
    }
    return true;
}

} // namespace marlet::AppRelaunch
