/*
 * Makes short decimal text by rounding to thousandths first, then trimming the zeros that %.3f
 * pads with.
 */
#include "platform/ui/Format.hpp"

#include <cmath>
#include <cstdio>

namespace marlet::platform::ui {

std::string formatNumber(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    double rounded = std::round(value * 1000) / 1000;
    // -0.0002 rounds to -0, which compares equal to 0, so the assignment drops its sign.
    if (rounded == 0) {
        rounded = 0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", rounded);
    std::string out = text;
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

} // namespace marlet::platform::ui
