#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace marlet::testing {

// The permission bits of `path` itself (a symbolic link is not followed); 0 when it cannot be read.
inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace marlet::testing
