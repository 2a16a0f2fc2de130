#pragma once

#include "platform/desktop/EventTap.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet {

// The keyboard tap (active: it may swallow key-downs and key-ups) and the click tap (listen-only:
// mouse buttons, drags and the scroll wheel), both on the input tap thread's run loop. This state is
// the main thread's alone; the tap callbacks read none of it.
class EventTaps {
public:
    static constexpr platform::EventMask keyboardMask = 0x1C00;
    static constexpr platform::EventMask clickMask = 0x240004E;

    static EventTaps& shared();
    EventTaps();
    ~EventTaps();

    std::shared_ptr<platform::EventTap> keyboardTap;
    std::shared_ptr<platform::EventTap> clickTap;
    // A refusal of the click tap was logged and no success has followed yet.
    bool clickTapRefused = false;
    // The current disable episode has been charged to the tap fuse.
    bool recoveryPaid = false;
};

// True when the keyboard tap was created, put on the tap thread's run loop and is enabled.
bool installEventTaps();
void installClickTap(platform::RunLoop& loop);
void removeEventTaps(std::string_view reason);
void removeEventTapsForPermissionChange();
// The polish area's answer whether polishing is on, for the install line; off without one.
void setPolishEnabledQuery(std::function<bool()> isEnabled);
bool isPolishEnabled();
bool isKeyboardTapEnabled();
// Switches the keyboard tap on again through the heartbeat; whether it now reports enabled.
bool reenableKeyboardTap();
// The physical-input epoch when both taps observe input and the heartbeat is healthy; else none.
std::optional<std::int64_t> observedPhysicalInputEpoch();
// Hands the current key definitions to early capture.
void syncEarlyCaptureKeys();

} // namespace marlet
