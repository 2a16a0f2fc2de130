#pragma once

#include "platform/runtime/Platform.hpp"

namespace marlet::LayoutClock {

// Seconds of uptime on the platform's clock, which tests drive by hand.
inline double now() {
    return platform::Platform::current().clock().uptime();
}

} // namespace marlet::LayoutClock
