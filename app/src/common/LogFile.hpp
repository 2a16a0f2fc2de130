#pragma once

#include "platform/foundation/FileError.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace marlet {

// A log file kept open between lines. Before each line the path is looked at once: when the file
// there is no longer the one open (another copy of the app rotated it, or it was moved, removed or
// replaced), the open one is let go and the file at the path opened as OwnFile opens it. Each line
// is one whole write of its own on a descriptor that appends, straight into the file: the copies of
// the app sharing it never write over each other's lines, a full disk leaves no torn one, and a
// crash loses none.
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() { close(); }

    // Appends to the file at `path`, which must exist; gives the file's end after the bytes.
    platform::FileResult<std::uint64_t> append(const std::string& path, std::string_view bytes);
    // Moves the open file to `rotated` and starts an empty one at `path`, unless another copy moved
    // it first (LogRotation); then lets it go. A failure when the file could not be moved.
    platform::FileResult<void> rotate(const std::string& path, const std::string& rotated);
    void close();

private:
    // Whether the file open is still the one at `path`.
    bool isAt(const std::string& path) const;
    platform::FileResult<void> open(const std::string& path);

    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace marlet
