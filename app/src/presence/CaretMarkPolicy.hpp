#pragma once

#include <optional>
#include <string_view>

namespace marlet {

// How often the caret mark reads the caret: fast while the caret moves or live typing writes,
// slower otherwise, and less or not at all when the target application answers slowly.
namespace CaretMarkPolicy {

inline constexpr double fastInterval = 0.033;
inline constexpr double ordinaryInterval = 0.25;
inline constexpr double lostInterval = 1.0;
// After a caret move or a live-typing write, the fast interval applies this long.
inline constexpr double activityWindow = 0.4;
inline constexpr double slowReadMs = 25;
inline constexpr int slowReadsTolerated = 2;
inline constexpr double offReadMs = 120;
inline constexpr double offPollMs = 300;

enum class Pace { full, idle, off };
std::string_view rawValue(Pace pace);

struct Budget {
    int slowPolls = 0;
    Pace pace = Pace::full;

    // A steady poll is one whose remembered route answered at once, without a one-line-up check.
    void record(bool steady, double caretReadMs, double pollMs);
    bool operator==(const Budget&) const = default;
};

// The next interval, none when polling stops.
std::optional<double> interval(Pace pace, bool usable, bool lost, double sinceActivity, bool noActivity);
// A poll is never followed sooner than four times its own duration.
double pollDelay(double interval, double pollMs);

} // namespace CaretMarkPolicy
} // namespace marlet
