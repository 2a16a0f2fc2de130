#pragma once

#include "input/tap/InputTapHeartbeat.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <functional>
#include <memory>

namespace marlet {

// Checks the tap heartbeat ten times a second on its own queue and takes the keyboard tap out of
// service once the tap thread has not beaten for 0.75 s, noting what the main thread was doing.
class InputTapWatchdog {
public:
    static constexpr double period = 0.1;
    static constexpr double leeway = 0.02;

    static InputTapWatchdog& shared();

    InputTapHeartbeat& heartbeat() { return heartbeat_; }

    // Main thread. Starts checking unless it already does; `tripAction` runs on the watchdog's queue
    // after each trip.
    void start(std::function<void()> tripAction);
    // Main thread. Stops checking and disarms the heartbeat.
    void stop();

private:
    void tick(const std::function<void()>& tripAction);

    InputTapHeartbeat heartbeat_;
    std::unique_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<platform::DispatchTimer> timer_;
};

} // namespace marlet
