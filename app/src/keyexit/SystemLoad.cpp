/*
 * Reads the one-minute load average and formats it as a log suffix.
 */
#include "keyexit/SystemLoad.hpp"

#include <cstdio>
#include <cstdlib>

namespace marlet::SystemLoad {

std::optional<double> oneMinuteLoad() {
    double load = 0;
    // getloadavg returns the number of samples, or -1 on failure.
    if (::getloadavg(&load, 1) < 1) {
        return std::nullopt;
    }
    return load;
}

std::string load1Suffix() {
    auto load = oneMinuteLoad();
    if (!load) {
        // Empty on failure, so it can be appended unconditionally.
        return {};
    }
    char text[48];
    std::snprintf(text, sizeof text, " load1=%.2f", *load);
    return text;
}

} // namespace marlet::SystemLoad
