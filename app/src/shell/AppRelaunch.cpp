#include "shell/AppRelaunch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"

namespace marlet::AppRelaunch {
namespace {

// $1 the process to wait for, $2 the bundle, $3 the opener, $4 the number of 0.1 s waits.
constexpr std::string_view waitingScript =
    "n=0\n"
    "while /bin/kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt \"$4\" ]; do "
    "/bin/sleep 0.1; n=$((n + 1)); done\n"
    "exec \"$3\" -n \"$2\"";

} // namespace

bool relaunch(const std::filesystem::path& bundle, int pid, const std::string& opener, int steps) {
    platform::Process::Options options;
    options.executable = "/bin/sh";
    options.arguments = {
        "-c",   std::string(waitingScript), "marlet-relaunch", std::to_string(pid), bundle.string(),
        opener, std::to_string(steps)};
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
