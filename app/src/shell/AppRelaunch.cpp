#include "shell/AppRelaunch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"

namespace marlet::AppRelaunch {
namespace {

// Every value reaches the script as a positional parameter, never as script text, so paths with
// spaces, quotes or "$" pass unchanged.
constexpr std::string_view script = "n=0\n"
                                    "while /bin/kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt \"$4\" ]; do "
                                    "/bin/sleep 0.1; n=$((n+1)); done\n"
                                    "if [ -x \"$3\" ]; then exec \"$3\" -n \"$2\"; fi\n"
                                    "exec \"$5\" -n \"$2\"";

std::string executableOf(const std::filesystem::path& bundle) {
    auto opened = platform::Bundle::open(bundle);
    if (!opened) {
        return {};
    }
    return opened->executablePath().value_or(std::filesystem::path()).string();
}

} // namespace

std::string_view waitScript() {
    return script;
}

bool start(const std::filesystem::path& bundle, int pid, const std::string& openTool, int steps) {
    platform::Process::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c",
                         std::string(script),
                         "marlet-relaunch",
                         std::to_string(pid),
                         bundle.string(),
                         openTool,
                         std::to_string(steps),
                         executableOf(bundle)};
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
