/*
 * Converts counters and seconds between JSON and C++ numbers, and gives the Reader its member
 * lookup and failure path. The number readers return false without touching the failure text, so
 * the Reader names the failing key.
 */
#include "stats/StatsJson.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace marlet::StatsJson {

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" ends early and is refused; a
    // number too large sets the error.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

bool read(const Json& json, std::int64_t& out, Failure&) {
    if (json.is_number_integer()) {
        if (json.is_number_unsigned() &&
            json.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        out = json.get<std::int64_t>();
        return true;
    }
    // An integral value written with a fraction ("12.0") is still a counter.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (json.is_number_float()) {
        double value = json.get<double>();
        // NaN never equals its own truncation, and infinities fail the range. The upper bound is
        // exclusive because 2^63 itself no longer fits.
        if (std::trunc(value) == value && value >= -limit && value < limit) {
            out = static_cast<std::int64_t>(value);
            return true;
        }
    }
    return false;
}

bool read(const Json& json, double& out, Failure&) {
    if (!json.is_number()) {
        return false;
    }
    out = json.get<double>();
    return true;
}

Json write(std::int64_t value) {
    return value;
}

Json write(double value) {
    return value;
}

const Json* Reader::find(std::string_view key) const {
    auto member = object_.find(key);
    return member == object_.end() ? nullptr : &*member;
}

void Reader::fail(std::string_view key) {
    // A plain member "a" fails as "a"; a record under "a" that failed at "b" gives "a.b".
    failure_ = nested_.empty() ? std::string(key) : std::string(key) + "." + nested_;
}

} // namespace marlet::StatsJson
