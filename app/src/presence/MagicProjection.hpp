#pragma once

#include "presence/MagicVector.hpp"

namespace marlet::MagicProjection {

inline constexpr float cameraDistance = 1900;

// The screen point of a scene point seen from the eye in front of the screen's centre; depth 0
// stays where it is.
MagicFloat2 project(const MagicFloat3& point, const MagicFloat2& size);
// Column-major scene to clip space: the plane z = 0 fills the viewport exactly, depth 0 to 1 from
// 10 to 12,000 units in front of the eye.
std::array<float, 16> matrix(const MagicFloat2& size);

} // namespace marlet::MagicProjection
