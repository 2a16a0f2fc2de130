/*
 * Reads the demo stand's settings from the process environment afresh on each call, so nothing is
 * cached here. The home step depends on the stand microphone being set, while the permissions and
 * statistics overrides are read on their own. Only the home step is parsed; the other values are
 * passed on or compared as text.
 */
#include "settings/V4StandOverrides.hpp"

#include "platform/foundation/Environment.hpp"

#include <charconv>

namespace marlet {

bool V4StandOverrides::standMic() {
    return standMicName().has_value();
}

std::optional<std::string> V4StandOverrides::standMicName() {
    return platform::Environment::current().value("MARLET_STAND_MIC");
}

std::optional<std::int64_t> V4StandOverrides::homeStep() {
    if (!standMic()) {
        return std::nullopt;
    }
    const std::optional<std::string> value = platform::Environment::current().value("MARLET_STAND_HOME_STEP");
    return value ? parseHomeStep(*value) : std::nullopt;
}

std::optional<std::int64_t> V4StandOverrides::parseHomeStep(std::string_view value) {
    std::string_view digits = value;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        digits.remove_prefix(1);
    }
    // The first character after one sign must be a digit. Without this check "+-5" would lose its
    // plus below and be read as -5.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    // The parse takes a minus itself, but no plus.
    const std::string_view number = value.starts_with('+') ? value.substr(1) : value;
    std::int64_t step = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), step);
    // Trailing characters ("12a") leave `end` short of the end, and a number too large for 64 bits
    // sets `error`; both give no step.
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return step;
}

bool V4StandOverrides::permissionsGranted() {
    return platform::Environment::current().value("MARLET_STAND_PERMISSIONS") == "granted";
}

std::optional<std::string> V4StandOverrides::standStatsMetric() {
    return platform::Environment::current().value("MARLET_STAND_STATS_METRIC");
}

} // namespace marlet
