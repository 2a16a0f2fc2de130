#pragma once

#include "platform/desktop/Geometry.hpp"

#include <cstdint>

namespace marlet {

// The quick-action bar that offers actions on a fresh selection. Main thread.
class QuickActionsController {
public:
    static QuickActionsController& shared();

    // Whether the bar takes the key.
    bool keyDown(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent);
    void keyUp(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent);
    // Points in bottom-left screen coordinates.
    void mouseDown(platform::Point location);
    void mouseUp(int clickCount, platform::Point location);
    // Forgets the pending request and hides the bar.
    void cancel();
    // Whether the bar's panel is tracking its more menu.
    bool isTrackingMoreMenu() const;
};

} // namespace marlet
