/*
 * Decides how long to wait between caret reads: Budget::record lowers the pace from measured
 * times, and interval and pollDelay turn it into a delay.
 */
#include "presence/CaretMarkPolicy.hpp"

#include <algorithm>

namespace marlet::CaretMarkPolicy {

std::string_view rawValue(Pace pace) {
    switch (pace) {
    case Pace::full:
        return "full";
    case Pace::idle:
        return "idle";
    case Pace::off:
        break;
    }
    return "off";
}

// The pace only drops here: a quick read clears the slow count but does not lift idle back to
// full.
void Budget::record(bool steady, double caretReadMs, double pollMs) {
    if (pace == Pace::off) {
        return;
    }
    if (pollMs >= offPollMs) {
        pace = Pace::off;
        return;
    }
    if (!steady) {
        return;
    }
    if (caretReadMs >= offReadMs) {
        pace = Pace::off;
    } else if (caretReadMs < slowReadMs) {
        slowPolls = 0;
    } else if (++slowPolls > slowReadsTolerated) {
        pace = Pace::idle;
    }
}

std::optional<double> interval(Pace pace, bool usable, bool lost, double sinceActivity, bool noActivity) {
    if (pace == Pace::off) {
        return std::nullopt;
    }
    if (lost) {
        return lostInterval;
    }
    if (!usable || pace == Pace::idle) {
        return ordinaryInterval;
    }
    if (!noActivity && sinceActivity < activityWindow) {
        return fastInterval;
    }
    return ordinaryInterval;
}

double pollDelay(double interval, double pollMs) {
    // A poll of 100 ms is followed by a wait of at least 0.4 s.
    return std::max(interval, 4 * pollMs / 1000);
}

} // namespace marlet::CaretMarkPolicy
