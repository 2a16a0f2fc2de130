#pragma once

#include <span>
#include <vector>

namespace marlet::MeetingLiveCorrelation {

// Entry k is the sum over t of signal[k + t] × pattern[t], for every lag k at which the pattern
// fits inside the signal (none when it does not); computed through one transform of both, so a
// 3 s signal costs milliseconds rather than a second.
std::vector<double> slidingProducts(std::span<const double> pattern, std::span<const double> signal);

} // namespace marlet::MeetingLiveCorrelation
