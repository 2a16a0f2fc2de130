#include "NativeASRCaptureFile.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace marlet {

std::optional<NativeASRCaptureFile> NativeASRCaptureFile::open(const std::string& path) {
    // Non-blocking, so that a pipe named as the capture does not hold the worker in open() waiting for a
    // writer; reads refuse it afterwards. Regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    return NativeASRCaptureFile(fd);
}

NativeASRCaptureFile::NativeASRCaptureFile(NativeASRCaptureFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

NativeASRCaptureFile& NativeASRCaptureFile::operator=(NativeASRCaptureFile&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

NativeASRCaptureFile::~NativeASRCaptureFile() {
    if (fd_ >= 0) {
        ::close(fd_); // an error of the close is of no consequence for a file only read
    }
}

std::optional<std::string> NativeASRCaptureFile::readAt(std::int64_t offset, std::int64_t count) const {
    const auto info = status();
    if (offset < 0 || count < 0 || !info || !S_ISREG(info->st_mode)) {
        return std::nullopt;
    }
    // The file's size, not the caller's count, bounds the room made for the bytes.
    count = std::min(count, std::max<std::int64_t>(0, info->st_size - offset));
    std::string bytes(static_cast<size_t>(count), '\0');
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, static_cast<size_t>(count - done), offset + done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    bytes.resize(static_cast<size_t>(done));
    return bytes;
}

std::optional<struct stat> NativeASRCaptureFile::status() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return std::nullopt;
    }
    return info;
}

std::optional<std::int64_t> NativeASRCaptureFile::length() const {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    return end < 0 ? std::nullopt : std::optional<std::int64_t>(end);
}

} // namespace marlet
