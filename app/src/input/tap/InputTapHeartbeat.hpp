#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace marlet {

// The proof that the tap thread is alive, shared by the tap thread (beats), the tap watchdog (checks)
// and the main thread (arms, resumes, switches the tap on). While a tap is installed it is armed with
// the action that switches the tap off; once no beat has come for 0.75 s it trips: that action runs
// once, and the tap is switched on again only through `performIfLive`, never while tripped. Times are
// system uptime. One lock guards everything, and the actions run under it, so a switch-on and the
// watchdog's switch-off never interleave; they must not call back into the heartbeat.
class InputTapHeartbeat {
public:
    using Action = std::function<void()>;

    static constexpr double stallThreshold = 0.75;

    void arm(Action disable, double now);
    void disarm();
    // Tap thread, every 0.1 s. A tripped heartbeat ignores beats: only `resume` ends a trip.
    void beat(double now);
    // Watchdog: trips an armed heartbeat whose last beat is at least 0.75 s old, running the disable
    // action; true only for the call that trips.
    bool check(double now);
    bool isTripped() const;
    // Runs the action while armed and not tripped; whether it ran.
    bool performIfLive(const Action& action);
    // Ends a trip; whether the heartbeat was armed.
    bool resume(double now);
    // What the main thread was doing at the trip; kept only while tripped.
    void noteTripActivity(std::string activity);
    std::optional<std::string> takeTripActivity();

private:
    mutable std::mutex lock_;
    Action disable_; // armed while set
    double lastBeat_ = 0;
    bool tripped_ = false;
    std::optional<std::string> tripActivity_;
};

} // namespace marlet
