#pragma once

#include "platform/runtime/Platform.hpp"

namespace marlet::LayoutClock {

// Seconds of uptime on the platform's clock, which tests drive by hand.
inline double now() {
    return platform::Platform::current().clock().uptime();
}

// The wall time on the same clock, which the selection authority keeps its holds in.
inline platform::Date date() {
    return platform::Platform::current().clock().now();
}

} // namespace marlet::LayoutClock
