#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The right-Shift and polish-key gestures: two right Shifts within 0.3 s with no key between are
// the manual converter's double Shift; a polish-key press shorter than 0.4 s with no key between is
// a tap, which schedules the polish 0.3 s later, and a second tap within that time cancels it.
// Polish sits above the switcher, so what a tap starts comes through the hooks the shell gives.
// Main thread, but for the note of a key between, which the input tap's thread makes too.
class LayoutShiftGestures {
public:
    static constexpr double doubleShiftWindow = 0.3;
    static constexpr double polishTapWindow = 0.4;
    static constexpr double polishTapDelay = 0.3;
    struct PolishHooks {
        std::function<bool()> dictationCaptureActive;
        std::function<void()> tapped;  // every tap that schedules a polish, before the delay
        std::function<void()> gesture; // the scheduled polish runs
    };

    // `hooks` belong to whoever assembles the switcher; `doubleShift` runs the manual converter.
    LayoutShiftGestures(const PolishHooks& hooks, std::function<void()> doubleShift);
    LayoutShiftGestures(const LayoutShiftGestures&) = delete;
    LayoutShiftGestures& operator=(const LayoutShiftGestures&) = delete;

    void handleRightShift(bool down, bool polishBound, bool otherShiftHeld);
    void noteKeyBetweenShifts() { keyBetweenShifts_ = true; }
    void notePolishKeyDown();
    void handlePolishTap();
    void cancelPendingPolish(const std::string& reason);

private:
    const PolishHooks& hooks_;
    std::function<void()> doubleShift_;
    std::optional<double> lastRShift_;
    std::atomic<bool> keyBetweenShifts_ = false;
    std::optional<double> lastROption_;
    std::shared_ptr<platform::WorkItem> pendingPolish_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
