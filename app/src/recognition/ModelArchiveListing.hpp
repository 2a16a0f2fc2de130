#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The members of a downloaded model archive as "/usr/bin/tar" lists them, read before anything is
// unpacked, and the rule by which they may be unpacked at all.
struct ModelArchiveListing {
    struct Member {
        char type = '-'; // as tar's listing shows it: '-' a regular file, 'd' a folder, others refused
        std::uint64_t size = 0;
        std::string name; // as listed, non-printable bytes escaped

        bool operator==(const Member&) const = default;
    };

    // Why there is no listing.
    struct Failure {
        enum class Kind { launch, exit };

        Kind kind = Kind::exit;
        std::string description; // for `launch`: why tar could not be started
    };

    std::vector<Member> members;

    static std::expected<ModelArchiveListing, Failure> read(const std::filesystem::path& archive);
    // One line of GNU tar's verbose listing (numeric owners, full times, escaped names).
    static std::optional<Member> parseLine(std::string_view line);

    // Only regular files and folders, no absolute name, no ".." part, no member above `memberCap`
    // bytes, and all of them together within `freeSpace`.
    bool safeToUnpack(std::uint64_t memberCap, std::uint64_t freeSpace) const;
};

} // namespace marlet
