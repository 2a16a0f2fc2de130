#pragma once

#include "accessibility/TextWriteTrace.hpp"
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/runtime/Clock.hpp"

#include <cstdint>
#include <functional>
#include <string>

// What the quick panel controller's files share: its clock, the pointer, and its log lines.
namespace marlet::QuickPanelSupport {

// The panel's times, media and uptime alike, are seconds of the platform clock.
inline double now() {
    return platform::Clock::active().uptime();
}

// The pointer in screen coordinates (bottom-left origin), as frames are.
inline platform::Point pointer() {
    auto& desktop = platform::Desktop::current();
    return desktop.screens().flipped(desktop.inputEvents().mouseLocation());
}

inline platform::Rect grown(const platform::Rect& rect, double by) {
    return {{rect.minX() - by, rect.minY() - by}, {rect.size.width + 2 * by, rect.size.height + 2 * by}};
}

// Whole numbers in the panel's log lines are truncated toward zero.
inline std::int64_t whole(double value) {
    return static_cast<std::int64_t>(value);
}

inline std::string frameText(const platform::Rect& frame) {
    return formatString("%lldx%lld at (%lld, %lld)", {whole(frame.size.width), whole(frame.size.height),
                                                      whole(frame.minX()), whole(frame.minY())});
}

// Lines written only while the text-write trace is on.
inline void trace(const std::function<std::string()>& line) {
    if (TextWriteTrace::isEnabled()) {
        (void)Log::write(line());
    }
}

} // namespace marlet::QuickPanelSupport
