#include "input/tap/ExecutableIdentity.hpp"

#include <sys/stat.h>

namespace marlet {

std::optional<ExecutableIdentity> ExecutableIdentity::of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return ExecutableIdentity{static_cast<std::int32_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace marlet
