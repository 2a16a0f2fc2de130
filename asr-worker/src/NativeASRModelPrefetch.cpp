/*
 * Asks the kernel to bring a model file into the page cache, without waiting for the data.
 */
#include "NativeASRModelPrefetch.hpp"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::NativeASRModelPrefetch {

bool prefetch(const std::string& modelPath) {
    const int fd = ::open(modelPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
        ::close(fd);
        return false;
    }
    // A file longer than 2147483647 bytes is advised for that many leading bytes; the rest is left
    // out.
    const off_t length = std::min<off_t>(info.st_size, 2147483647);
    const bool advised = ::posix_fadvise(fd, 0, length, POSIX_FADV_WILLNEED) == 0;
    ::close(fd);
    return advised;
}

} // namespace marlet::NativeASRModelPrefetch
