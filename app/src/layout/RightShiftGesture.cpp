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

RightShiftGesture::SideFlags RightShiftGesture::shiftState(std::uint64_t flags, bool sideAware) {
    if (!sideAware) {
        return {(flags & EventFlags::shift) != 0, false};
    }
    return sideFlags(flags);
}

RightShiftGesture::Route RightShiftGesture::route(std::int64_t keyCode, SideFlags side, const Keys& keys,
                                                  bool polishModifiersHeld, bool secureInputOn) {
    using Kind = Route::Kind;
    const Route rightShift{Kind::rightShift, side.down, keys.polishSet && keys.polish == rightShiftKeyCode,
                           side.otherShiftHeld};
    bool taken = false;
    if (keys.dictation == rightShiftKeyCode) {
        taken = true;
        if (keyCode == rightShiftKeyCode) {
            return {};
        }
    } else {
        taken = keys.commandSet && keys.command == rightShiftKeyCode;
        if (keyCode == rightShiftKeyCode) {
            if (taken) {
                return {};
            }
            return secureInputOn ? Route{Kind::suppressedSecureInput} : rightShift;
        }
    }
    if (keys.polishSet && keyCode == keys.polish) {
        return secureInputOn ? Route{Kind::suppressedSecureInput} : Route{Kind::polish, polishModifiersHeld};
    }
    if (keyCode == leftShiftKeyCode && side.otherShiftHeld && !taken) {
        return {Kind::otherShiftDown};
    }
    return {};
}

} // namespace marlet
