#pragma once

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <utility>

namespace marlet::platform {

// An exclusive lock (flock) on a file or folder, shared with every other process and every other
// descriptor of this one, held for as long as the object lives. Stores whose file is replaced by a
// rename lock its folder: a lock on the file would leave with the file it replaced.
class FileLock {
public:
    // Waits for the lock.
    static FileResult<FileLock> exclusive(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}

    int fd_;
};

} // namespace marlet::platform
