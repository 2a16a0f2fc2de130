/*
 * Turns doubles into 64-bit integers and adds such integers without leaving the range; rounded and
 * truncated make the value whole, then held limits it.
 */
#include "common/StatsNumbers.hpp"

#include <cmath>
#include <limits>

namespace marlet::StatsNumbers {
namespace {

using Limits = std::numeric_limits<std::int64_t>;

// 2^63, the first double beyond the range; every double below it converts exactly.
constexpr double beyondRange = 9223372036854775808.0;

std::int64_t held(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= beyondRange) {
        return Limits::max();
    }
    // The comparison is strict because -2^63 itself fits, while 2^63 does not. Casting a double
    // outside the range is undefined behaviour.
    if (whole < -beyondRange) {
        return Limits::min();
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::int64_t rounded(double value) {
    return held(std::round(value));
}

std::int64_t truncated(double value) {
    return held(std::trunc(value));
}

std::int64_t sum(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        // A sum overflows only when both operands have the same sign, so the sign of b tells which
        // end was passed.
        return b > 0 ? Limits::max() : Limits::min();
    }
    return result;
}

double finite(double value) {
    return std::isfinite(value) ? value : 0;
}

} // namespace marlet::StatsNumbers
