/*
 * Stores the end of a pause as one timestamp in the settings and derives everything else by
 * comparing it with the clock. No timer runs: a pause ends by itself once the clock passes the
 * stored time.
 */
#include "dictation/DictationPause.hpp"

#include "common/LocalTime.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"

#include <cmath>
#include <string>

namespace marlet::DictationPause {
namespace {

double nowSince1970() {
    return platform::Clock::active().now().unix();
}

} // namespace

double pausedUntil() {
    return platform::Defaults::standard().doubleValue(pausedUntilKey).value_or(0);
}

void setPausedUntil(double secondsSince1970) {
    (void)platform::Defaults::standard().set(pausedUntilKey, secondsSince1970);
}

bool isPaused() {
    return nowSince1970() < pausedUntil();
}

int remainingMinutes() {
    const double remaining = pausedUntil() - nowSince1970();
    // Rounding up keeps the last part of a minute visible: 61 seconds left gives 2, and 1 second
    // gives 1.
    return remaining <= 0 ? 0 : static_cast<int>(std::ceil(remaining / 60));
}

void pause(int minutes) {
    const double until = nowSince1970() + minutes * 60.0;
    setPausedUntil(until);
    Log::write("dictation paused " + std::to_string(minutes) + " min (until " +
               LocalTime::format(platform::Date::fromUnix(until), "%H:%M") + ")");
}

void resume() {
    // An expired pause still has its old time stored, so it is cleared and logged too; only a
    // stored 0 returns early.
    if (pausedUntil() == 0) {
        return;
    }
    setPausedUntil(0);
    Log::write("dictation resumed from pause");
}

} // namespace marlet::DictationPause
