#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>

namespace marlet {

// The layout switcher. Main thread.
class LayoutSwitcher {
public:
    static LayoutSwitcher& shared();
    // Starts the application-activation observer and its watchers.
    void startObservers();

    // The typed-key generation: one more for each physical key-down the router passes on, and
    // before a tap gap.
    std::int64_t typedGen() const { return typedGen_; }
    void noteTypedKey() { ++typedGen_; }

    // Events were lost: the field state, the pending correction and the last conversion are stale.
    void handleEventTapGap();
    // Whether the switcher takes the key-down (it is then swallowed).
    bool handleKeyDown(const platform::Event& event);
    void handleClick(bool adoptOnly);
    void handleMouseUp();
    void handleRightShift(bool down, bool polishBound, bool otherShiftHeld);
    void noteKeyBetweenShifts();
    void noteLeftCommand(bool down);
    void noteCommandShortcut();
    void handlePolishTap();
    void resetPolishTap();

private:
    std::int64_t typedGen_ = 0;
};

// Follows changes of the selected input source for the layout switcher.
namespace InputSourceWatch {
void start(LayoutSwitcher& switcher);
} // namespace InputSourceWatch

// The layout switcher's work on the app's own text fields.
class OwnFieldLayout {
public:
    static OwnFieldLayout& shared();
    void start();
};

} // namespace marlet
