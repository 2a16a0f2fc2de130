#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A released version as the update feed and latest.json write it: dot-separated non-negative
// integers (leading zeros allowed), optionally followed by "-" and a pre-release suffix.
struct UpdateVersion {
    std::vector<std::int64_t> components;
    std::optional<std::string> prerelease;

    bool operator==(const UpdateVersion&) const = default;

    static std::optional<UpdateVersion> parse(std::string_view text);
    // Whether `candidate` should be offered over `reference`. A pre-release is never offered; a
    // release is newer than its own pre-release; missing trailing components count as zero.
    static bool isNewer(std::string_view candidate, std::string_view reference);
    // Whether `candidate` comes after `reference` in release order, pre-releases included: each
    // stands before its own release, and two pre-releases of one version go by their suffixes.
    // The update framework orders its feed with it, so a beta channel can offer a pre-release.
    static bool comesAfter(std::string_view candidate, std::string_view reference);
};

} // namespace marlet
