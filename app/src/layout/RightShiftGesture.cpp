#include "layout/RightShiftGesture.hpp"

#include "platform/desktop/Event.hpp"

namespace marlet {

namespace EventFlags = platform::EventFlags;

RightShiftGesture::SideFlags RightShiftGesture::sideFlags(std::uint64_t flags) {
    if ((flags & EventFlags::shift) == 0) {
        return {};
    }
    if ((flags & (EventFlags::leftShiftDevice | EventFlags::rightShiftDevice)) == 0) {
        return {true, false};
    }
    return {(flags & EventFlags::rightShiftDevice) != 0, (flags & EventFlags::leftShiftDevice) != 0};
}

// Least body: the double Shift and the polish key gestures are not recognised yet.
RightShiftGesture::Route RightShiftGesture::route(std::int64_t, SideFlags, const Keys&, bool, bool) {
    return {};
}

} // namespace marlet
