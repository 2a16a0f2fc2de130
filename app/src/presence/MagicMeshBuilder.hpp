#pragma once

#include "presence/MagicProjection.hpp"
#include "presence/MagicVector.hpp"

#include <array>
#include <vector>

namespace marlet {

// One vertex of the magic scenes, laid out as the shader's vertex record.
struct MagicVertex {
    MagicFloat4 position{}; // w = 1
    MagicFloat4 normal{};
    MagicFloat4 uv{};      // u and v across the primitive, the shape code of glow geometry
    MagicFloat4 color{};   // straight RGBA
    MagicFloat4 surface{}; // a wand's model-space point and material code; 0 for glow geometry
    bool operator==(const MagicVertex&) const = default;
};
static_assert(sizeof(MagicVertex) == 80);

struct MagicUniforms {
    std::array<float, 16> projection{};
    MagicFloat4 viewport{};
    MagicFloat4 magic{};
};
static_assert(sizeof(MagicUniforms) == 96);

// Appends the magic scenes' triangles, three vertices each, with no index buffer.
struct MagicMeshBuilder {
    // Each scene gives the eye its billboards and strips face, so no mesh depends on the one built
    // before it.
    explicit MagicMeshBuilder(MagicFloat3 eye) : cameraEye(eye) {}

    MagicFloat3 cameraEye;
    std::vector<MagicVertex> vertices;

    // Exactly three uvs, or none for (0, 0) everywhere.
    void appendTriangle(const std::vector<MagicFloat2>& uvs, const MagicFloat3& a, const MagicFloat3& b,
                        const MagicFloat3& c, const MagicFloat3& normal, const MagicFloat4& color,
                        float shape);
    // Triangles (a, b, c) and (a, c, d); exactly four uvs, or none.
    void appendQuad(const std::vector<MagicFloat2>& uvs, const MagicFloat3& a, const MagicFloat3& b,
                    const MagicFloat3& c, const MagicFloat3& d, const MagicFloat3& normal,
                    const MagicFloat4& color, float shape);
    // A square 2 × radius wide facing the eye.
    void appendBillboard(const MagicFloat3& center, float radius, const MagicFloat4& color, float shape);
    // Pinched to nothing at both ends, 2 × width wide in the middle; nothing for fewer than 2 points.
    void appendStrip(const std::vector<MagicFloat3>& path, float width, const MagicFloat4& color);
    // Across the path and the view; (1, 0, 0) where the path runs straight at the eye.
    MagicFloat3 stripSide(const std::vector<MagicFloat3>& path, std::size_t index) const;
    // A wide soft halo, then a twinkling star, in one colour's RGB.
    void appendGlow(bool alternate, const MagicFloat3& center, float radius, float level, float phase,
                    float time, const MagicFloat4& color, const MagicFloat4& alternateColor);
};

} // namespace marlet
