#pragma once

#include <compare>

namespace marlet::platform {

// A point in wall time: seconds since 2001-01-01 00:00:00 UTC, the reference date of stored formats.
struct Date {
    static constexpr double unixOffset = 978307200.0;

    double sinceReference = 0;

    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - unixOffset}; }
    constexpr double unix() const { return sinceReference + unixOffset; }

    constexpr Date operator+(double seconds) const { return Date{sinceReference + seconds}; }
    constexpr Date operator-(double seconds) const { return Date{sinceReference - seconds}; }
    constexpr double operator-(Date other) const { return sinceReference - other.sinceReference; }
    constexpr auto operator<=>(const Date&) const = default;
};

} // namespace marlet::platform
