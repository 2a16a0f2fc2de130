/*
 * Blends two values component by component, the overloads for compound types building on the one
 * for doubles, with `interpolate` as the generic way in.
 */
#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"

#include <array>
#include <vector>

namespace marlet::platform::ui {

// Values that animate: those `interpolate` can blend. The application adds its own types with a
// `lerp(const T&, const T&, double)` found beside them.
inline double lerp(double from, double to, double t) {
    // `t` is not clamped: from 10 to 20, 1.5 gives 25, so a curve that overshoots carries the
    // value past its end.
    return from + (to - from) * t;
}
inline Point lerp(Point from, Point to, double t) {
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}
inline Size lerp(Size from, Size to, double t) {
    return {lerp(from.width, to.width, t), lerp(from.height, to.height, t)};
}
inline Rect lerp(const Rect& from, const Rect& to, double t) {
    return {lerp(from.origin, to.origin, t), lerp(from.size, to.size, t)};
}
inline EdgeInsets lerp(const EdgeInsets& from, const EdgeInsets& to, double t) {
    return {lerp(from.top, to.top, t), lerp(from.leading, to.leading, t), lerp(from.bottom, to.bottom, t),
            lerp(from.trailing, to.trailing, t)};
}
template <std::size_t N>
std::array<double, N> lerp(const std::array<double, N>& from, const std::array<double, N>& to, double t) {
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = lerp(from[i], to[i], t);
    }
    return out;
}
// Vectors of different lengths jump.
inline std::vector<double> lerp(const std::vector<double>& from, const std::vector<double>& to, double t) {
    // `from` holds until t reaches 1; blending by index would read past the end of a shorter `to`.
    if (from.size() != to.size()) {
        return t < 1 ? from : to;
    }
    std::vector<double> out(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        out[i] = lerp(from[i], to[i], t);
    }
    return out;
}

// The overloads for doubles and standard containers of them must stand above this point, as
// argument-dependent lookup does not search this namespace for them; the application's own types
// are found where the template is used.
template <class T>
concept Interpolatable = requires(const T& a, double t) {
    { lerp(a, a, t) } -> std::convertible_to<T>;
};

template <Interpolatable T> T interpolate(const T& from, const T& to, double t) {
    return lerp(from, to, t);
}

} // namespace marlet::platform::ui
