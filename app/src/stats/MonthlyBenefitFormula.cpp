/*
 * Sorts gaps of time into pauses and counted seconds, finds the histogram bucket for a pause, and
 * adds up stored maps; the functions keep no state.
 */
#include "stats/MonthlyBenefitFormula.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::MonthlyBenefitFormula {

// The bound itself is a pause; NaN is not.
bool isPause(double gap) {
    return gap >= pauseSeconds;
}

// A gap that is not a number counts as no time.
double countedGapSeconds(double gap) {
    return isPause(gap) || !(gap > 0) ? 0 : gap;
}

GapClass classifyGap(std::optional<double> gap) {
    // No gap at all is classed as a pause with no time.
    if (!gap || isPause(*gap)) {
        return GapClass{true, 0};
    }
    return GapClass{false, countedGapSeconds(*gap)};
}

std::optional<std::int64_t> pauseBucket(double gap) {
    double milliseconds = std::floor(gap * 1000.0);
    if (milliseconds >= static_cast<double>(pauseBucketBounds.back())) {
        return pauseBucketBounds.back();
    }
    // Negated so that NaN, which fails every comparison, leaves here before the cast.
    if (!(milliseconds >= static_cast<double>(pauseBucketBounds.front()))) {
        return std::nullopt;
    }
    auto whole = static_cast<std::int64_t>(milliseconds);
    // Finds the largest bound not above the value: between bounds 500 and 1000, 700 gives 500.
    auto above = std::upper_bound(pauseBucketBounds.begin(), pauseBucketBounds.end(), whole);
    return *std::prev(above);
}

std::int64_t countAtOrAbove(const std::map<std::int64_t, std::int64_t>& histogram, std::int64_t minimumKey) {
    std::int64_t count = 0;
    for (auto it = histogram.lower_bound(minimumKey); it != histogram.end(); ++it) {
        count += it->second;
    }
    return count;
}

double sumOfValues(const std::map<std::int64_t, double>& values) {
    double sum = 0;
    for (const auto& [key, value] : values) {
        sum += value;
    }
    return sum;
}

} // namespace marlet::MonthlyBenefitFormula
