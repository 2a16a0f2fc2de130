#pragma once

#include <cstdint>

namespace marlet::StatsNumbers {

// Stored statistics may come from a damaged file, so their numbers reach integers only through
// these: a value that is not a number counts as 0, and one beyond the 64-bit range takes its nearest
// end.

// The nearest integer, halves away from zero.
std::int64_t rounded(double value);
// The integer part, towards zero.
std::int64_t truncated(double value);
// a + b, held at the ends of the range.
std::int64_t sum(std::int64_t a, std::int64_t b);
// The value, or 0 when it is not finite.
double finite(double value);

} // namespace marlet::StatsNumbers
