#pragma once

#include "platform/runtime/Semaphore.hpp"

#include <functional>
#include <mutex>
#include <string>

namespace marlet {

// One key-down decision handed from the tap thread to the main thread. The key waits at most
// MainHandoff::timeout for the main thread to start deciding; a decision that has started is always
// waited for and applied, and a key that passed undecided always reaches the main thread through
// `late`, in arrival order.
class KeyHandoff {
public:
    // Tap thread. True: swallow the key-down. `activityLabel` is asked only when the hand-off misses.
    static bool decideOnMain(const std::function<std::string()>& activityLabel, std::function<bool()> decide,
                             std::function<void()> late);

private:
    enum class State { pending, started, abandoned, decided };

    void runOnMain(const std::function<bool()>& decide, const std::function<void()>& late);
    bool decision();

    std::mutex lock_;
    State state_ = State::pending;
    bool decision_ = false;
    platform::Semaphore done_{0};
};

} // namespace marlet
