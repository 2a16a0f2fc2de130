/*
 * Holds one appending descriptor together with the device and inode of its file, and compares that
 * identity with the path before each append. On a mismatch the append closes and reopens before it
 * writes. A rotation ends with the descriptor closed whatever its outcome, so the next append
 * opens the file then standing at the path.
 */
#include "common/LogFile.hpp"

#include "platform/foundation/LogRotation.hpp"
#include "platform/foundation/OwnFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace marlet {

platform::FileResult<std::uint64_t> LogFile::append(const std::string& path, std::string_view bytes) {
    if (!isAt(path)) {
        close();
        if (auto opened = open(path); !opened) {
            return std::unexpected(opened.error());
        }
    }
    return platform::OwnFile::writeWhole(fd_, bytes, path);
}

platform::FileResult<void> LogFile::rotate(const std::string& path, const std::string& rotated) {
    // With nothing open there is nothing to move and the call succeeds: the test below looks for
    // an error, not for the value false.
    platform::FileResult<bool> done = fd_ >= 0 ? platform::LogRotation::rotate(fd_, path, rotated) : false;
    close();
    if (!done) {
        return std::unexpected(done.error());
    }
    return {};
}

void LogFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool LogFile::isAt(const std::string& path) const {
    struct stat atPath {};
    // lstat looks at the path itself, so a symbolic link put there counts as a different file.
    return fd_ >= 0 && ::lstat(path.c_str(), &atPath) == 0 && atPath.st_dev == device_ &&
           atPath.st_ino == inode_;
}

platform::FileResult<void> LogFile::open(const std::string& path) {
    // Appending, so that the copies of the app sharing the file never write over each other's lines.
    auto file = platform::OwnFile::open(path, platform::OwnFile::appendExisting);
    if (!file) {
        return std::unexpected(file.error());
    }
    // Read from the descriptor rather than the path, so the identity belongs to the file opened
    // even if the path has changed since.
    struct stat opened {};
    if (::fstat(file->get(), &opened) != 0) {
        return std::unexpected(platform::FileError{errno, path, "stat"});
    }
    // Overwrites fd_ without closing it, so append calls close first.
    fd_ = file->release();
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return {};
}

} // namespace marlet
