#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace marlet {

// A capture file opened for reading by a session, a draft or a stretch job. The file is only
// read, never changed. Each call answers none when the system call fails; reads also answer none
// when the path names something other than a regular file, such as a pipe.
class NativeASRCaptureFile {
public:
    static std::optional<NativeASRCaptureFile> open(const std::string& path);
    NativeASRCaptureFile(NativeASRCaptureFile&& other) noexcept;
    NativeASRCaptureFile& operator=(NativeASRCaptureFile&& other) noexcept;
    ~NativeASRCaptureFile();

    // Up to `count` bytes from `offset`; fewer only at the end of the file, which also bounds the memory
    // taken whatever `count` asks.
    std::optional<std::string> readAt(std::int64_t offset, std::int64_t count) const;
    std::optional<struct stat> status() const;
    // The file's length, by moving to its end.
    std::optional<std::int64_t> length() const;

    // The header bytes the wave reader looks at: the first 65536 bytes, or fewer.
    static constexpr std::int64_t headerReadLength = 65536;

private:
    explicit NativeASRCaptureFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace marlet
