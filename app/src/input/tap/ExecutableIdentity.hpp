#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace marlet {

// A file on disk by its device and inode: replacing the file gives the path a new identity.
struct ExecutableIdentity {
    std::int32_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const ExecutableIdentity&) const = default;

    // None when the file cannot be examined.
    static std::optional<ExecutableIdentity> of(const std::filesystem::path& path);
};

} // namespace marlet
