#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What all key hand-offs share: how long a key-down waits for the main thread to start deciding,
// and the current miss period, in which the main thread is known to be behind and key-downs pass
// at once, to reach it later in order.
namespace MainHandoff {

inline constexpr double timeout = 0.2;

struct MissReport {
    double elapsed = 0;   // seconds since the period began
    int count = 0;        // key-downs passed without a decision
    std::string activity; // what the main thread was doing when the period began
};

// Any thread: runs the block on the main run loop in the common modes, so it also runs while a
// menu is tracked.
void performOnMain(std::function<void()> block);
// Tap thread: while a miss period runs, counts one more key-down passed at once and answers true.
bool countIfMissing();
// Tap thread: starts a miss period unless one runs, and counts the key-down that missed.
void recordMiss(std::string activity);
// Main thread: ends the miss period and reports it; none when none ran.
std::optional<MissReport> takeMissReport();
void logMissReport(int count, std::string_view activity, double elapsed);

} // namespace MainHandoff
} // namespace marlet
