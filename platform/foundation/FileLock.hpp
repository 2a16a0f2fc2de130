#pragma once

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <sys/types.h>
#include <utility>

namespace marlet::platform {

// An exclusive lock (flock) on a file or folder, shared with every other process and every other
// descriptor of this one, held for as long as the object lives. Stores whose file is replaced by a
// rename lock its folder: a lock on the file would leave with the file it replaced.
// Threads of this process take their turns at a file among themselves before the flock, so that a
// turn one hands to another is counted by a test's clock as work under way from the moment it is
// given, not only once the system wakes the waiting thread.
class FileLock {
public:
    // Waits for the lock.
    static FileResult<FileLock> exclusive(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_),
          turn_(other.turn_) {}
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

private:
    FileLock(int fd, dev_t device, ino_t inode, bool turn)
        : fd_(fd), device_(device), inode_(inode), turn_(turn) {}

    int fd_;
    dev_t device_;
    ino_t inode_;
    bool turn_; // taken among this process's threads too
};

} // namespace marlet::platform
