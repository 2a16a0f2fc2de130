#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The end of a launch arrival: whichever of its ceiling, its last frame, a screen change or sleep
// comes first runs the closer, once. Main thread.
class LaunchArrivalLifetime : public std::enable_shared_from_this<LaunchArrivalLifetime> {
public:
    // Closes first; after `seconds`, unless closed meanwhile, `onCeiling` runs and then the closer.
    void arm(double seconds, std::function<void()> onCeiling, std::function<void()> closer);
    void close();
    bool isArmed() const { return static_cast<bool>(closer_); }

private:
    std::shared_ptr<platform::WorkItem> ceiling_;
    std::function<void()> closer_;
};

} // namespace marlet
