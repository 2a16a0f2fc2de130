#pragma once

#include <cmath>

namespace marlet::platform {

// Screen geometry in points. Two conventions meet here, each API says which it uses: event locations and
// accessibility positions have their origin at the top-left corner of the main screen with y growing
// downwards; screen and window frames have it at the bottom-left corner with y growing upwards.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool isFinite() const {
        return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(size.width) &&
               std::isfinite(size.height);
    }
    bool operator==(const Rect&) const = default;
};

} // namespace marlet::platform
