#pragma once

#include "platform/ui/Published.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace marlet {

namespace ui = platform::ui;

// Shows an activity indicator only when the work runs longer than `delay`, so quick work does not
// flash one. Main thread.
class V4DelayedActivity : public std::enable_shared_from_this<V4DelayedActivity> {
public:
    // Runs the action after the delay; answers how to cancel it.
    using Schedule = std::function<std::function<void()>(std::function<void()> action, double delay)>;

    // Without a schedule: the main queue after the delay.
    static std::shared_ptr<V4DelayedActivity> make(double delay, Schedule schedule = nullptr);
    ~V4DelayedActivity();

    // Switching on starts the wait for the reveal (again only after a change); switching off hides at
    // once. Repeating the same value changes nothing.
    void setActive(bool active);

    ui::Published<bool> isVisible{false};
    bool isActive() const { return active_; }

    V4DelayedActivity(double delay, Schedule schedule); // use make()

private:
    void cancelPending();

    double delay_;
    Schedule schedule_;
    bool active_ = false;
    std::int64_t generation_ = 0;
    std::function<void()> cancelPending_;
};

} // namespace marlet
