#include "platform/foundation/FileLock.hpp"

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
    {
        ScopedBlockingCall blocking; // another process holds it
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
