#include "presence/MagicMeshBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet {

namespace {

MagicFloat3 meshSub(const MagicFloat3& a, const MagicFloat3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

MagicFloat3 meshCross(const MagicFloat3& a, const MagicFloat3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

MagicFloat3 meshNormalised(const MagicFloat3& v) {
    const float length = std::hypot(v[0], v[1], v[2]);
    return length > 0 ? MagicFloat3{v[0] / length, v[1] / length, v[2] / length} : MagicFloat3{0, 0, 0};
}

MagicFloat3 meshMoved(const MagicFloat3& p, const MagicFloat3& d, float by) {
    return {p[0] + d[0] * by, p[1] + d[1] * by, p[2] + d[2] * by};
}

MagicFloat4 meshWithAlpha(const MagicFloat4& color, float alpha) {
    return {color[0], color[1], color[2], alpha};
}

// The path's side at point i that faces the eye: across the path's direction and the view. Where the
// path runs straight at the eye there is no such side, and the ribbon keeps its width along x.
MagicFloat3 meshSideAt(const std::vector<MagicFloat3>& path, std::size_t i, const MagicFloat3& eye) {
    const MagicFloat3& before = path[i == 0 ? 0 : i - 1];
    const MagicFloat3& after = path[std::min(i + 1, path.size() - 1)];
    const MagicFloat3 side = meshCross(meshSub(after, before), meshSub(eye, path[i]));
    if (side[0] * side[0] + side[1] * side[1] + side[2] * side[2] <= 0.0001f) {
        return {1, 0, 0};
    }
    return meshNormalised(side);
}

} // namespace

void MagicMeshBuilder::appendBillboard(const MagicFloat3& centre, float radius, const MagicFloat4& color,
                                       float kind) {
    const MagicFloat3 facing = meshNormalised(meshSub(cameraEye, centre));
    MagicFloat3 right = meshNormalised(meshCross({0, 1, 0}, facing));
    if (right == MagicFloat3{0, 0, 0}) {
        right = {1, 0, 0};
    }
    const MagicFloat3 up = meshCross(facing, right);
    auto corner = [&](float u, float v) {
        const MagicFloat3 p =
            meshMoved(meshMoved(centre, right, (2 * u - 1) * radius), up, (2 * v - 1) * radius);
        return MagicVertex{
            {p[0], p[1], p[2], 1}, {facing[0], facing[1], facing[2], 0}, {u, v, kind, 0.42f}, color, {}};
    };
    const MagicVertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
}

void MagicMeshBuilder::appendGlow(bool cool, const MagicFloat3& centre, float radius, float level,
                                  float phase, float time, const MagicFloat4& warm,
                                  const MagicFloat4& coolColor) {
    const MagicFloat4& color = cool ? coolColor : warm;
    appendBillboard(centre, radius * 4, meshWithAlpha(color, 0.11f * level), 10);
    const float twinkle = std::sin(4.5f * time + phase);
    appendBillboard(centre, radius * 1.6f, meshWithAlpha(color, (0.65f + 0.35f * twinkle * twinkle) * level),
                    12);
}

void MagicMeshBuilder::appendRibbon(const std::vector<MagicFloat3>& path, float width,
                                    const MagicFloat4& color) {
    if (path.size() < 2) {
        return;
    }
    const std::size_t n = path.size();
    auto edge = [&](std::size_t i, float side) {
        const float s = static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = width * std::pow(std::max(std::sin(std::numbers::pi_v<float> * s), 0.0f), 0.45f);
        const MagicFloat3 p = meshMoved(path[i], meshSideAt(path, i, cameraEye), side * half);
        return MagicVertex{{p[0], p[1], p[2], 1}, {}, {s, side < 0 ? 0.0f : 1.0f, 11, 0}, color, {}};
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const MagicVertex a = edge(i, -1), b = edge(i, 1), c = edge(i + 1, -1), d = edge(i + 1, 1);
        vertices.insert(vertices.end(), {a, b, c, b, d, c});
    }
}

std::vector<MagicFloat3> MagicMeshBuilder::smoothPath(const std::vector<MagicFloat3>& points) {
    if (points.size() < 2) {
        return points;
    }
    const std::size_t n = points.size();
    auto at = [&](std::ptrdiff_t i) {
        return points[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    std::vector<MagicFloat3> out;
    out.reserve((n - 1) * 8 + 1);
    for (std::size_t segment = 0; segment + 1 < n; ++segment) {
        const auto i = static_cast<std::ptrdiff_t>(segment);
        const MagicFloat3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int k = 0; k < 8; ++k) {
            const float t = static_cast<float>(k) / 8;
            const float t2 = t * t, t3 = t2 * t;
            MagicFloat3 p{};
            for (int c = 0; c < 3; ++c) {
                p[c] = 0.5f *
                       (2 * p1[c] + (p2[c] - p0[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2 +
                        (3 * p1[c] - p0[c] - 3 * p2[c] + p3[c]) * t3);
            }
            out.push_back(p);
        }
    }
    out.push_back(points.back());
    return out;
}

void MagicMeshBuilder::appendTrail(const std::vector<MagicFloat3>& path, float level, float time,
                                   const MagicFloat4& sheath, const MagicFloat4& body,
                                   const MagicFloat4& thread, const MagicFloat4& strand) {
    if (path.size() < 2 || level < 0.001f) {
        return;
    }
    appendRibbon(path, 44, meshWithAlpha(sheath, 0.055f * level));
    appendRibbon(path, 19, meshWithAlpha(body, 0.08f * level));
    appendRibbon(path, 3.4f, meshWithAlpha(thread, 0.09f * level));
    constexpr float pi = std::numbers::pi_v<float>;
    const std::size_t n = path.size();
    for (float side : {-1.0f, 1.0f}) {
        std::vector<MagicFloat3> moved;
        moved.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(n - 1);
            const float wave = 0.45f * time + 1.4f * pi * s;
            const float envelope = std::sin(pi * s);
            MagicFloat3 p = meshMoved(path[i], meshSideAt(path, i, cameraEye),
                                      side * (8 + 8 * std::sin(wave)) * envelope);
            p[2] += side * 15 * std::cos(wave) * envelope;
            moved.push_back(p);
        }
        appendRibbon(moved, 4.5f, meshWithAlpha(strand, 0.05f * level));
    }
}

} // namespace marlet
