#include "platform/foundation/FileLock.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/Wait.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace marlet::platform {

FileResult<FileLock> FileLock::exclusive(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(FileError{errno, path, "open"});
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        // Another process holds it, or another thread of this one that saves in real time. Awaited
        // before the thread looks idle, so that a test's clock never runs on unpaced between.
        AwaitedAnswer released("the lock of " + path.string(), AwaitedAnswer::Pace::realTime);
        ScopedBlockingCall blocking;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        FileError error{errno, path, "lock"};
        ::close(fd);
        return std::unexpected(error);
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the lock
    }
}

} // namespace marlet::platform
