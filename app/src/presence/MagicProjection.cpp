/*
 * Gives the same perspective in two forms, a point on the CPU and a matrix for the GPU. Both place
 * the eye at `cameraDistance` before the middle of the view, so they must change together.
 */
#include "presence/MagicProjection.hpp"

namespace marlet::MagicProjection {

MagicFloat2 project(const MagicFloat3& point, const MagicFloat2& size) {
    const float cx = size[0] / 2, cy = size[1] / 2;
    // At z = 950 k is 0.5, which doubles the distance from the centre. Depth must stay below 1900,
    // where k reaches 0.
    const float k = 1 + point[2] / -cameraDistance;
    return {cx + (point[0] - cx) / k, cy + (point[1] - cy) / k};
}

std::array<float, 16> matrix(const MagicFloat2& size) {
    constexpr float d = cameraDistance;
    constexpr float near = 10, far = 12000;
    constexpr float depthScale = -far / (far - near);
    constexpr float depthOffset = -near * far / (far - near);
    const float sx = 2 * d / size[0];
    const float sy = 2 * d / size[1];
    // P × T, T moving the eye at (size / 2, D) to the origin.
    const float tx = -size[0] / 2, ty = -size[1] / 2, tz = -d;
    // clang-format off
    return {sx,      0,       0,                             0,
            0,       sy,      0,                             0,
            0,       0,       depthScale,                    -1,
            sx * tx, sy * ty, depthScale * tz + depthOffset, -tz};
    // clang-format on
}

} // namespace marlet::MagicProjection
