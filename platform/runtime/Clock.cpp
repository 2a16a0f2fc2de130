/*
 * Reads the machine's clocks as seconds in floating point and turns uptime deadlines into timed
 * waits on the steady clock. Code that takes its time from the active clock gets whichever one the
 * current platform holds.
 */
#include "platform/runtime/Clock.hpp"

#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <chrono>

namespace marlet::platform {

Clock& Clock::active() {
    return Platform::current().clock();
}

double SystemClock::uptime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Date SystemClock::now() const {
    return Date::fromUnix(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

void SystemClock::sleep(const std::shared_ptr<Waiter>& waiter, double deadline) {
    // A deadline already past gives a wait of zero. The bound on deadlines keeps the cast in
    // range: 1e9 seconds is 1e18 nanoseconds, which fits in 64 bits.
    auto wait = std::chrono::duration<double>(std::max(deadline - uptime(), 0.0));
    waiter->waitReleasedUntil(std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait));
}

} // namespace marlet::platform
