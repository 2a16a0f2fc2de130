#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace marlet {

// The fixed numbers of the saved-time estimate and the gap functions that judge a gap between two
// key presses or two stretches of speech: whether it is a pause, how many of its seconds count and
// which pause bucket it falls into.
namespace MonthlyBenefitFormula {

// A gap of this many seconds or more is a pause, left out of all timing.
inline constexpr double pauseSeconds = 5.0;
inline constexpr double secondsPerTextCorrection = 3.0;
inline constexpr double secondsPerLayoutCorrection = 3.0;
// Share of the typed text the projection assumes moved to voice, and the days of its month.
inline constexpr double voiceShareOfTyping = 0.25;
inline constexpr double projectionDays = 30.0;
// Lower bounds in milliseconds of the pause buckets, ascending.
inline constexpr std::array<std::int64_t, 14> pauseBucketBounds = {
    1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 10000, 30000, 60000, 300000, 1800000};

// How a saved-time sample's gap counts.
struct GapClass {
    bool untimedStart = false;
    double countedSeconds = 0;
    bool operator==(const GapClass&) const = default;
};

bool isPause(double gap);
// 0 for a pause, else the gap (not below 0).
double countedGapSeconds(double gap);
// No gap or a pause starts untimed with 0 s; a shorter gap counts its seconds.
GapClass classifyGap(std::optional<double> gap);
// The lower bound of the gap's bucket in milliseconds; none under 1 s.
std::optional<std::int64_t> pauseBucket(double gap);
std::int64_t countAtOrAbove(const std::map<std::int64_t, std::int64_t>& histogram, std::int64_t minimumKey);
double sumOfValues(const std::map<std::int64_t, double>& values);

} // namespace MonthlyBenefitFormula
} // namespace marlet
