/*
 * Small helpers on plain float arrays that take their inputs by const reference and return new
 * values. `magicNormalized` rests on `magicLength`, and that on `magicDot`.
 */
#pragma once

#include "presence/MagicScene.hpp"

#include <array>
#include <cmath>

// The few vector operations the magic scenes' geometry is written in, in single precision.
namespace marlet {

using MagicFloat2 = std::array<float, 2>;
using MagicFloat4 = std::array<float, 4>;

inline MagicFloat3 magicAdd(const MagicFloat3& a, const MagicFloat3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

inline MagicFloat3 magicSub(const MagicFloat3& a, const MagicFloat3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline MagicFloat3 magicScaled(const MagicFloat3& a, float by) {
    return {a[0] * by, a[1] * by, a[2] * by};
}

inline float magicDot(const MagicFloat3& a, const MagicFloat3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The order of the arguments matters: x cross y gives +z, and swapping them flips the sign, which
// would turn strips and billboards the other way.
inline MagicFloat3 magicCross(const MagicFloat3& a, const MagicFloat3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline float magicLength(const MagicFloat3& a) {
    return std::sqrt(magicDot(a, a));
}

// The zero vector stays zero.
inline MagicFloat3 magicNormalized(const MagicFloat3& a) {
    const float length = magicLength(a);
    // Dividing by a zero length would put infinities and NaN into every vertex built from the
    // result.
    return length > 0 ? magicScaled(a, 1 / length) : MagicFloat3{0, 0, 0};
}

// Drops w, so positions and the imaginary part of a quaternion can go through the three-component
// helpers.
inline MagicFloat3 magicXyz(const MagicFloat4& a) {
    return {a[0], a[1], a[2]};
}

} // namespace marlet
