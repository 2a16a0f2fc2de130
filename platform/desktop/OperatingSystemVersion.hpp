#pragma once

#include <compare>

namespace marlet::platform {

// The version of the operating system the desktop plays, in macOS numbering.
struct OperatingSystemVersion {
    int major = 15;
    int minor = 0;
    int patch = 0;

    auto operator<=>(const OperatingSystemVersion&) const = default;
};

} // namespace marlet::platform
