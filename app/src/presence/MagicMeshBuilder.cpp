/*
 * Appends billboards, strips and glows to one flat list of vertices, three to a triangle and with
 * no index buffer. Billboards and strips are turned towards `cameraEye`, so the eye must be right
 * before anything is appended; later changes do not move what is already in the list. Each vertex
 * carries a shape number in uv[2], which the fragment shader reads to choose the falloff drawn
 * inside the flat geometry.
 */
#include "presence/MagicMeshBuilder.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

namespace {

constexpr float meshPi = 3.1415925f;

MagicFloat4 meshWithAlpha(const MagicFloat4& color, float alpha) {
    return {color[0], color[1], color[2], alpha};
}

// The surface stays all zero, and its zero w is what sends these vertices to the glow shapes and
// not to the wand's shading.
MagicVertex meshVertex(const MagicFloat3& p, const MagicFloat3& normal, MagicFloat2 uv, float shape,
                       const MagicFloat4& color) {
    return {{p[0], p[1], p[2], 1}, {normal[0], normal[1], normal[2], 0}, {uv[0], uv[1], shape, 0}, color, {}};
}

// An empty list means no texture coordinates; any other must hold an entry for every corner, as
// the index is not checked.
MagicFloat2 meshUv(const std::vector<MagicFloat2>& uvs, std::size_t i) {
    return uvs.empty() ? MagicFloat2{0, 0} : uvs[i];
}

} // namespace

void MagicMeshBuilder::appendTriangle(const std::vector<MagicFloat2>& uvs, const MagicFloat3& a,
                                      const MagicFloat3& b, const MagicFloat3& c, const MagicFloat3& normal,
                                      const MagicFloat4& color, float shape) {
    vertices.push_back(meshVertex(a, normal, meshUv(uvs, 0), shape, color));
    vertices.push_back(meshVertex(b, normal, meshUv(uvs, 1), shape, color));
    vertices.push_back(meshVertex(c, normal, meshUv(uvs, 2), shape, color));
}

void MagicMeshBuilder::appendQuad(const std::vector<MagicFloat2>& uvs, const MagicFloat3& a,
                                  const MagicFloat3& b, const MagicFloat3& c, const MagicFloat3& d,
                                  const MagicFloat3& normal, const MagicFloat4& color, float shape) {
    // The quad is split along the diagonal from a to c, so the coordinates are split the same way:
    // 0, 1, 2 and 0, 2, 3.
    const std::vector<MagicFloat2> first =
        uvs.empty() ? std::vector<MagicFloat2>{} : std::vector<MagicFloat2>{uvs[0], uvs[1], uvs[2]};
    const std::vector<MagicFloat2> second =
        uvs.empty() ? std::vector<MagicFloat2>{} : std::vector<MagicFloat2>{uvs[0], uvs[2], uvs[3]};
    appendTriangle(first, a, b, c, normal, color, shape);
    appendTriangle(second, a, c, d, normal, color, shape);
}

void MagicMeshBuilder::appendBillboard(const MagicFloat3& center, float radius, const MagicFloat4& color,
                                       float shape) {
    // With the eye straight ahead on +z, n is (0, 0, 1), right is (1, 0, 0) and up is (0, 1, 0). A
    // centre at the eye itself leaves n and up zero, and the quad collapses to no area.
    const MagicFloat3 n = magicNormalized(magicSub(cameraEye, center));
    MagicFloat3 right = magicNormalized(magicCross({0, 1, 0}, n));
    if (right == MagicFloat3{0, 0, 0}) {
        right = {1, 0, 0}; // an eye straight above or below
    }
    const MagicFloat3 up = magicNormalized(magicCross(n, right));
    const MagicFloat3 r = magicScaled(right, radius), u = magicScaled(up, radius);
    appendQuad({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, magicSub(magicSub(center, r), u),
               magicSub(magicAdd(center, r), u), magicAdd(magicAdd(center, r), u),
               magicAdd(magicSub(center, r), u), n, color, shape);
}

// The side is perpendicular to both the path and the line of sight, which is what turns a strip's
// face to the eye. A path along +x seen from +z gives (0, -1, 0). The path must not be empty and
// the index must lie within it.
MagicFloat3 MagicMeshBuilder::stripSide(const std::vector<MagicFloat3>& path, std::size_t index) const {
    // Taken across both neighbours so that the side turns gradually; at either end the point
    // itself stands in for the missing neighbour.
    const MagicFloat3 tangent =
        magicSub(path[std::min(index + 1, path.size() - 1)], path[index == 0 ? 0 : index - 1]);
    const MagicFloat3 view = magicSub(cameraEye, path[index]);
    const MagicFloat3 s = magicCross(tangent, view);
    const float squared = magicDot(s, s);
    // The cross product all but vanishes where the path points at the eye or the neighbours
    // coincide; a fixed side avoids dividing by zero there.
    return squared > 0.0001f ? magicScaled(s, 1 / std::sqrt(squared)) : MagicFloat3{1, 0, 0};
}

void MagicMeshBuilder::appendStrip(const std::vector<MagicFloat3>& path, float width,
                                   const MagicFloat4& color) {
    const std::size_t n = path.size();
    if (n < 2) {
        return;
    }
    std::vector<MagicVertex> left, right;
    left.reserve(n);
    right.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Full width in the middle and almost none at the ends: at t = 1/6 the sine is 0.5 and the
        // taper about 0.73. The clamp matters because a negative base with a fractional power
        // gives NaN. `width` is measured to each side, so 44 spans 88 at the widest.
        const float taper = std::pow(std::max(std::sin(meshPi * t), 0.0f), 0.45f);
        const MagicFloat3 offset = magicScaled(stripSide(path, i), width * taper);
        left.push_back(meshVertex(magicSub(path[i], offset), {0, 0, 1}, {t, 0}, 11, color));
        right.push_back(meshVertex(magicAdd(path[i], offset), {0, 0, 1}, {t, 1}, 11, color));
    }
    // Two triangles a segment, so n points add 6 * (n - 1) vertices.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        vertices.insert(vertices.end(),
                        {left[i], left[i + 1], right[i + 1], left[i], right[i + 1], right[i]});
    }
}

void MagicMeshBuilder::appendGlow(bool alternate, const MagicFloat3& center, float radius, float level,
                                  float phase, float time, const MagicFloat4& color,
                                  const MagicFloat4& alternateColor) {
    const MagicFloat4& chosen = alternate ? alternateColor : color;
    // A faint wide disc lies under a smaller star: radius 5 gives half-sides of 20 and 8.
    appendBillboard(center, radius * 4, meshWithAlpha(chosen, 0.11f * level), 10);
    // Squared below, so the star's alpha moves between 0.65 and 1 times `level`, and `phase` keeps
    // glows from pulsing together.
    const float twinkle = std::sin(4.5f * time + phase);
    appendBillboard(center, radius * 1.6f, meshWithAlpha(chosen, level * (0.65f + 0.35f * twinkle * twinkle)),
                    12);
}

} // namespace marlet
