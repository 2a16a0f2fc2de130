#include "common/LocalTime.hpp"
#include "common/Log.hpp"
#include "diagnostics/Health.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace marlet::Health {
namespace {

namespace fs = std::filesystem;
using platform::Files;

struct LogLock {
    std::mutex lock;
};

// Appends the line; the offset it was written at, or none when the file could not be written. Opened
// without waiting: a FIFO at the path would hold the writer, the main thread at launch among them, for
// good (one that is read is no file to seek in, so it takes no line either).
std::optional<std::uint64_t> append(const std::string& path, std::string_view line) {
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
               Files::privateFileMode);
    if (fd < 0) {
        return std::nullopt;
    }
    off_t offset = ::lseek(fd, 0, SEEK_END);
    bool written = offset >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written ? std::optional(static_cast<std::uint64_t>(offset)) : std::nullopt;
}

} // namespace

std::string logPath() {
    if (Log::isAppBundleRuntime()) {
        return (fs::path(Log::directory()) / "health.log").string();
    }
    return (Files::temporaryDirectory() / "marlet-health-tests.log").string();
}

void writeLog(std::string_view message) {
    std::lock_guard guard(platform::Platform::current().shared<LogLock>().lock);
    std::string path = logPath();
    (void)Files::createPrivateFolder(fs::path(path).parent_path());
    std::string line = LocalTime::format(platform::Clock::active().now(), "%Y-%m-%d %H:%M:%S") + " " +
                       std::string(message) + "\n";
    auto offset = append(path, line);
    if (!offset || *offset + line.size() <= logRotationBytes) {
        return;
    }
    std::string rotated = path + ".1";
    (void)Files::remove(rotated);
    (void)Files::rename(path, rotated);
    (void)Files::createPrivate(path, "");
}

} // namespace marlet::Health
