#pragma once

#include "presence/MagicScene.hpp"

#include <array>
#include <vector>

namespace marlet {

using MagicFloat4 = std::array<float, 4>;

// One vertex of the magic scene's single blended pass.
struct MagicVertex {
    MagicFloat4 position{}; // w = 1
    MagicFloat4 normal{};
    MagicFloat4 uv{};      // texture u and v, the shape kind, 0.42 for billboards
    MagicFloat4 color{};   // straight RGBA
    MagicFloat4 surface{}; // 0 for billboards and ribbons
    bool operator==(const MagicVertex&) const = default;
};
static_assert(sizeof(MagicVertex) == 80);

struct MagicUniforms {
    std::array<float, 16> projection{};
    MagicFloat4 viewport{};
    MagicFloat4 magic{};
};
static_assert(sizeof(MagicUniforms) == 96);

namespace MagicProjection {
inline constexpr float cameraDistance = 1900;
}

// Builds the magic scene's triangles: billboards and ribbons turned toward the camera eye.
struct MagicMeshBuilder {
    // Each scene gives the eye its billboards and ribbons face, so no mesh depends on the one built
    // before it.
    explicit MagicMeshBuilder(MagicFloat3 eye) : cameraEye(eye) {}

    MagicFloat3 cameraEye;
    std::vector<MagicVertex> vertices;

    void appendBillboard(const MagicFloat3& centre, float radius, const MagicFloat4& color, float kind);
    void appendGlow(bool cool, const MagicFloat3& centre, float radius, float level, float phase, float time,
                    const MagicFloat4& warm, const MagicFloat4& coolColor);
    void appendRibbon(const std::vector<MagicFloat3>& path, float width, const MagicFloat4& color);
    // Catmull-Rom through the points, 8 samples a segment, ends repeated, the last point appended.
    static std::vector<MagicFloat3> smoothPath(const std::vector<MagicFloat3>& points);
    void appendTrail(const std::vector<MagicFloat3>& path, float level, float time, const MagicFloat4& sheath,
                     const MagicFloat4& body, const MagicFloat4& thread, const MagicFloat4& strand);
};

} // namespace marlet
