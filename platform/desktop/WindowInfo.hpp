#pragma once

#include "platform/desktop/Geometry.hpp"

#include <string>

namespace marlet::platform {

// One on-screen window as the window server lists it. Bounds use the top-left screen origin.
struct WindowInfo {
    int number = 0;
    int ownerPid = 0;
    std::string ownerName;
    std::string name;
    Rect bounds;
    int layer = 0;
    bool operator==(const WindowInfo&) const = default;
};

} // namespace marlet::platform
