#include "common/LocalTime.hpp"
#include "common/Log.hpp"
#include "diagnostics/Health.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/LogRotation.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <filesystem>
#include <mutex>
#include <utility>

namespace marlet::Health {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using platform::OwnFile;

struct LogState {
    std::mutex lock;
    bool toldOff = false;
    bool toldNotRotated = false;
};

// Whether this is the first line the health log could not take, which the app log then names (what
// stands at its path, or the full disk); later ones pass quietly. Under the lock.
bool isFirstFailure(LogState& state) {
    return !std::exchange(state.toldOff, true);
}

} // namespace

std::string logPath() {
    if (Log::isAppBundleRuntime()) {
        return (fs::path(Log::directory()) / "health.log").string();
    }
    return (Files::temporaryDirectory() / "marlet-health-tests.log").string();
}

void writeLog(std::string_view message) {
    auto& state = platform::Platform::current().shared<LogState>();
    std::lock_guard guard(state.lock);
    std::string path = logPath();
    (void)Files::createPrivateFolder(fs::path(path).parent_path());
    std::string line = LocalTime::format(platform::Clock::active().now(), "%Y-%m-%d %H:%M:%S") + " " +
                       std::string(message) + "\n";
    auto file = OwnFile::open(path, OwnFile::appendLines);
    auto end = file ? OwnFile::writeWhole(file->get(), line, path)
                    : platform::FileResult<std::uint64_t>(std::unexpected(file.error()));
    if (!end) {
        if (isFirstFailure(state)) {
            Log::write("⚠ health log off: " + end.error().message());
        }
        return;
    }
    if (*end > logRotationBytes) {
        if (auto rotated = platform::LogRotation::rotate(file->get(), path, path + ".1");
            !rotated && !std::exchange(state.toldNotRotated, true)) {
            Log::write("⚠ health log not rotated: " + rotated.error().message() +
                       " (it grows past its limit)");
        }
    }
}

} // namespace marlet::Health
