#pragma once

#include "platform/ui/Geometry.hpp"

#include <cmath>
#include <optional>

namespace marlet::platform::ui {

// An affine transform of points: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turns by `radians`; positive angles turn clockwise on screen (y grows downwards).
    static Transform rotation(double radians) {
        return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
    }
    // This transform followed by `next`.
    Transform then(const Transform& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    // `t` applied about `anchor` rather than the origin: the anchor stays where it is.
    static Transform about(Point anchor, const Transform& t) {
        return translation(-anchor.x, -anchor.y).then(t).then(translation(anchor.x, anchor.y));
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // What takes the transformed points back; none for a transform that flattens the plane.
    std::optional<Transform> inverted() const {
        const double determinant = a * d - b * c;
        if (determinant == 0 || !std::isfinite(determinant)) {
            return std::nullopt;
        }
        return Transform{d / determinant,
                         -b / determinant,
                         -c / determinant,
                         a / determinant,
                         (c * ty - d * tx) / determinant,
                         (b * tx - a * ty) / determinant};
    }
    bool isIdentity() const { return *this == Transform{}; }
    bool operator==(const Transform&) const = default;
};

} // namespace marlet::platform::ui
