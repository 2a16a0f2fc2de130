/*
 * Starts a bundle's own executable as a second copy through platform::Handover and turns the
 * outcome into a single yes or no for the caller. The bundle is checked first, so one that cannot
 * run is logged and answered without a handover being made. The handover is given the path of a
 * failure file, which logFailedStarts() copies line by line into the log at a later launch and
 * then removes.
 */
#include "shell/AppRelaunch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace marlet::AppRelaunch {
namespace {

namespace fs = std::filesystem;

// The failure file holds a line per new copy that waited in vain for its old one: a larger one none of
// them wrote.
constexpr std::size_t failureFileLimit = 64 * 1024;

// The executable the bundle names, when it can run now: what its links lead to is a regular file this
// process may execute. Its path as the bundle names it is what starts.
std::expected<fs::path, std::string> runnableExecutable(const fs::path& bundle) {
    auto opened = platform::Bundle::open(bundle);
    const auto executable = opened ? opened->executablePath() : std::nullopt;
    if (!executable) {
        return std::unexpected(bundle.string() + " names no executable");
    }
    std::error_code error;
    // canonical() fails on a missing target or a dangling link, so the two checks below look at a
    // file that was found. Passing `error` turns a failure into a returned message instead of an
    // exception.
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

void start(const fs::path& bundle, int pid, int steps, const std::optional<fs::path>& kept,
           std::function<void(bool cameUp)> told, const std::optional<fs::path>& place) {
    const auto executable = runnableExecutable(bundle);
    if (!executable) {
        Log::write("relaunch: the new copy could not be started (" + executable.error() + ")");
        // Posted rather than called here, so that a refusal reaches `told` on the main queue too
        // and never from within this call.
        platform::DispatchQueue::main().async([told = std::move(told)] { told(false); });
        return;
    }
    // The wait is handed over in seconds: with the header's waitSteps of 200 it is 200 * 0.1 = 20
    // s.
    platform::Handover::Start handover{*executable, pid, steps * stepSeconds, failureFile(), place, kept};
    // The answer may come after this function has returned, so the callback owns `told` and a copy
    // of the path instead of referring to the locals.
    platform::Handover::start(
        handover, platform::DispatchQueue::main(),
        [told = std::move(told), shown = executable->string()](std::expected<void, std::string> came) {
            if (!came) {
                Log::write("relaunch: " + shown + " did not come up (" + came.error() + "); this copy stays");
            } else {
                Log::write("relaunch: " + shown + " came up and takes over once this copy has ended");
            }
            told(came.has_value());
        });
}

fs::path failureFile() {
    return Log::pathInLogDirectory("relaunch-failure.log");
}

void logFailedStarts() {
    const fs::path path = failureFile();
    auto text = platform::Files::read(path, failureFileLimit, platform::Files::Accept::ownFile);
    // No file means that nothing was left, and this ends without a log line. Any other read error
    // is logged and still goes on to the removal.
    if (!text && text.error().isNotFound()) {
        return;
    }
    if (!text) {
        Log::write("relaunch: what the last relaunch left could not be read (" + text.error().message() +
                   ")");
    } else {
        // Walks the text without copying it: "a\n\nb" logs a and b and passes over the empty line
        // between them. A last line without a newline is taken whole, since substr(0, npos) runs
        // to the end.
        for (std::string_view rest = *text; !rest.empty();) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (!line.empty()) {
                Log::write("relaunch: the last relaunch failed: " + platform::Text::escapedControls(line));
            }
        }
    }
    // Reached after a failed read and for an empty file as well, so that the same lines are not
    // logged again at the next launch.
    if (auto removed = platform::Files::remove(path); !removed) {
        Log::write("relaunch: " + removed.error().message());
    }
}

} // namespace marlet::AppRelaunch
