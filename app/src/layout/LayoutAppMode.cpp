#include "layout/LayoutAppMode.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace marlet {
namespace {

// A number whose whole text parses in the C locale; leading white space is refused.
std::optional<double> wholeNumber(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* end = nullptr;
    double value = strtod_l(text.c_str(), &end, c);
    freelocale(c);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct ObviousFloor {
    double value = 2.0;
    ObviousFloor() {
        if (auto text = platform::Environment::current().value("MARLET_OBVIOUS_FLOOR")) {
            value = wholeNumber(*text).value_or(2.0);
        }
    }
};

// The larger of the two; the base stays when either is not a number.
double raised(double base, double floor) {
    if (std::isnan(base) || std::isnan(floor)) {
        return base;
    }
    return std::max(base, floor);
}

} // namespace

std::string_view rawValue(LayoutAppMode mode) {
    switch (mode) {
    case LayoutAppMode::normal:
        return "normal";
    case LayoutAppMode::obvious:
        return "obvious";
    case LayoutAppMode::off:
        return "off";
    }
    return "";
}

std::optional<LayoutAppMode> layoutAppMode(std::string_view raw) {
    for (LayoutAppMode mode : {LayoutAppMode::normal, LayoutAppMode::obvious, LayoutAppMode::off}) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

double LayoutAppModes::obviousFloor() {
    return platform::Platform::current().shared<ObviousFloor>().value;
}

BoundaryGates LayoutAppModes::boundaryGates(LayoutAppMode mode, const BoundaryGates& base) {
    if (mode != LayoutAppMode::obvious) {
        return base;
    }
    double floor = obviousFloor();
    BoundaryGates gates = base;
    gates.normal = raised(base.normal, floor);
    gates.context = raised(base.context, floor);
    gates.disagree = raised(base.disagree, floor);
    return gates;
}

LiveLadder LayoutAppModes::liveLadder(LayoutAppMode mode, const LiveLadder& base) {
    if (mode != LayoutAppMode::obvious) {
        return base;
    }
    double floor = obviousFloor();
    LiveLadder ladder = base;
    for (auto& [length, threshold] : ladder.shortLengths) {
        threshold = raised(threshold, floor);
    }
    ladder.tail = raised(base.tail, floor);
    return ladder;
}

} // namespace marlet
