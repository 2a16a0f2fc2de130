#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"

#include <string>
#include <variant>
#include <vector>

namespace marlet::platform::ui {

struct Gradient {
    struct Stop {
        Color color;
        double location = 0;
        bool operator==(const Stop&) const = default;
    };
    std::vector<Stop> stops;

    // Colours spread evenly from 0 to 1.
    static Gradient colors(std::vector<Color> colors);
    bool operator==(const Gradient&) const = default;
};

// A gradient along the line from `start` to `end`, in unit coordinates of the painted rectangle.
struct LinearGradient {
    Gradient gradient;
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

// A gradient between two circles around `center` (unit coordinates of the painted rectangle, possibly
// outside it), radii in points.
struct RadialGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center();
    double startRadius = 0;
    double endRadius = 100;
    bool operator==(const RadialGradient&) const = default;
};

// What a shape is filled or stroked with, and the colour text is drawn in.
class Paint {
public:
    Paint() = default;
    Paint(Color color) : value_(color) {}
    Paint(LinearGradient gradient) : value_(std::move(gradient)) {}
    Paint(RadialGradient gradient) : value_(std::move(gradient)) {}

    const Color* color() const { return std::get_if<Color>(&value_); }
    const LinearGradient* linear() const { return std::get_if<LinearGradient>(&value_); }
    const RadialGradient* radial() const { return std::get_if<RadialGradient>(&value_); }
    // For the tree dump: a colour as hex, a gradient as its kind and stops.
    std::string describe(ColorScheme scheme, const Rgba& accent) const;
    bool operator==(const Paint&) const = default;

private:
    std::variant<Color, LinearGradient, RadialGradient> value_;
};

} // namespace marlet::platform::ui
