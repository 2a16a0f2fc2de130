#pragma once

#include "platform/runtime/ManualClock.hpp"

#include <chrono>
#include <functional>
#include <thread>

namespace marlet::testing {

// Moves the manual clock on in small steps while a real process and its sockets catch up, until
// `done` holds; false after `realSeconds` of real time, which only bounds a broken run.
inline bool advanceClockUntil(platform::ManualClock& clock, const std::function<bool()>& done,
                              double realSeconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        clock.advance(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace marlet::testing
