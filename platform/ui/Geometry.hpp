#pragma once

#include "platform/desktop/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform::ui {

// Views use the desktop's points, sizes and rectangles, in a window's own coordinates: origin at the
// top-left corner of its content, y growing downwards.
using platform::Point;
using platform::Rect;
using platform::Size;

enum class Axis { horizontal, vertical };

// A size's extent along an axis, and across it.
constexpr double along(Size size, Axis axis) {
    return axis == Axis::horizontal ? size.width : size.height;
}
constexpr double across(Size size, Axis axis) {
    return axis == Axis::horizontal ? size.height : size.width;
}

// Space around a view's content. Leading and trailing follow the layout direction.
struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static constexpr EdgeInsets all(double inset) { return {inset, inset, inset, inset}; }
    static constexpr EdgeInsets horizontal(double inset) { return {0, inset, 0, inset}; }
    static constexpr EdgeInsets vertical(double inset) { return {inset, 0, inset, 0}; }
    constexpr double width() const { return leading + trailing; }
    constexpr double height() const { return top + bottom; }
    bool operator==(const EdgeInsets&) const = default;
};

// A point in unit coordinates of a rectangle: (0, 0) its top-left corner, (1, 1) its bottom-right one.
// Values outside 0...1 lie outside the rectangle.
struct UnitPoint {
    double x = 0;
    double y = 0;

    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }

    Point in(const Rect& rect) const {
        return {rect.origin.x + x * rect.size.width, rect.origin.y + y * rect.size.height};
    }
    bool operator==(const UnitPoint&) const = default;
};

inline Rect inset(const Rect& rect, double dx, double dy) {
    return {{rect.origin.x + dx, rect.origin.y + dy},
            {std::max(0.0, rect.size.width - 2 * dx), std::max(0.0, rect.size.height - 2 * dy)}};
}

inline Rect offset(const Rect& rect, double dx, double dy) {
    return {{rect.origin.x + dx, rect.origin.y + dy}, rect.size};
}

inline Rect unite(const Rect& a, const Rect& b) {
    double x0 = std::min(a.minX(), b.minX());
    double y0 = std::min(a.minY(), b.minY());
    return {{x0, y0}, {std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0}};
}

// What the two share; an empty rectangle at the nearest place when they share nothing.
inline Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::max(a.minX(), b.minX());
    double y0 = std::max(a.minY(), b.minY());
    return {
        {x0, y0},
        {std::max(0.0, std::min(a.maxX(), b.maxX()) - x0), std::max(0.0, std::min(a.maxY(), b.maxY()) - y0)}};
}

} // namespace marlet::platform::ui
