#include "platform/foundation/LogRotation.hpp"

#include "platform/foundation/Files.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::platform::LogRotation {
namespace {

// Whether the file open on `fd` is the one at `path` itself (a link there is not followed).
bool isStillAt(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat atPath {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &atPath) == 0 && open.st_dev == atPath.st_dev &&
           open.st_ino == atPath.st_ino;
}

} // namespace

FileResult<bool> rotate(int fd, const std::filesystem::path& path,
                        const std::optional<std::filesystem::path>& rotated) {
    // Held until the descriptor closes; a signal's handler restarts the wait (signal(3) sets SA_RESTART).
    if (::flock(fd, LOCK_EX) != 0) {
        return std::unexpected(FileError{errno, path, "lock"});
    }
    if (!isStillAt(fd, path)) {
        return false;
    }
    const bool moved = rotated ? ::rename(path.c_str(), rotated->c_str()) == 0 : ::unlink(path.c_str()) == 0;
    if (!moved) {
        return std::unexpected(FileError{errno, path, rotated ? "rotate" : "remove"});
    }
    (void)Files::createPrivate(path, "");
    return true;
}

} // namespace marlet::platform::LogRotation
