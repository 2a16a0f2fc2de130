/*
 * Turns a path of points into layered glowing strips in a mesh builder. `smooth` fills a sparse
 * path out into a curve; `append` draws three strips along the path it is given, wide to narrow,
 * then two strands winding on either side. The strips taper towards both ends, and `intensity`
 * scales every alpha, so one number fades the whole ribbon.
 */
#include "presence/MagicAirRibbon.hpp"

#include <cmath>

namespace marlet::MagicAirRibbon {

const MagicFloat4 haze{1, 0.67f, 0.26f, 1};
const MagicFloat4 body{1, 0.7f, 0.32f, 1};
const MagicFloat4 core{1, 0.96f, 0.78f, 1};
const MagicFloat4 strands{1, 0.87f, 0.55f, 1};

namespace {

constexpr float ribbonPi = 3.1415925f;

MagicFloat4 ribbonAlpha(const MagicFloat4& color, float alpha) {
    return {color[0], color[1], color[2], alpha};
}

} // namespace

std::vector<MagicFloat3> smooth(const std::vector<MagicFloat3>& points) {
    const std::size_t n = points.size();
    if (n < 2) {
        return points;
    }
    std::vector<MagicFloat3> out;
    out.reserve(8 * (n - 1) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const MagicFloat3& b = points[i == 0 ? 0 : i - 1];
        const MagicFloat3& c = points[i];
        const MagicFloat3& d = points[i + 1];
        const MagicFloat3& e = points[std::min(i + 2, n - 1)];
        for (int j = 0; j < 8; ++j) {
            const float m = static_cast<float>(j) / 8, m2 = m * m, m3 = m2 * m;
            MagicFloat3 p{};
            for (int k = 0; k < 3; ++k) {
                // At m = 0 this is exactly c, and it nears d as m nears 1, so neighbouring
                // segments join. With b = -8, c = 0, d = 8, e = 16 the samples are 0, 1, 2 and so
                // on up to 7.
                p[k] = 0.5f * (2 * c[k] + (d[k] - b[k]) * m + (2 * b[k] - 5 * c[k] + 4 * d[k] - e[k]) * m2 +
                               (3 * c[k] - b[k] + e[k] - 3 * d[k]) * m3);
            }
            out.push_back(p);
        }
    }
    // The samples stop at m = 7/8, so the final point has to be added separately.
    out.push_back(points.back());
    return out;
}

void append(MagicMeshBuilder& builder, const std::vector<MagicFloat3>& path, float intensity, float time,
            const MagicFloat4& hazeColor, const MagicFloat4& bodyColor, const MagicFloat4& coreColor,
            const MagicFloat4& strandsColor) {
    const std::size_t n = path.size();
    if (n < 2 || intensity <= 0.001f) {
        return;
    }
    builder.appendStrip(path, 44, ribbonAlpha(hazeColor, 0.055f * intensity));
    builder.appendStrip(path, 19, ribbonAlpha(bodyColor, 0.08f * intensity));
    builder.appendStrip(path, 3.4f, ribbonAlpha(coreColor, 0.09f * intensity));
    for (const float sign : {-1.0f, 1.0f}) {
        std::vector<MagicFloat3> strand;
        strand.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // a runs from 0 to π, so o is 0 at both ends and the strands start and finish on the
            // path.
            const float a = ribbonPi * static_cast<float>(i) / static_cast<float>(n - 1);
            const float o = std::sin(a);
            const float phi = 0.45f * time + 1.4f * a;
            // Swings between 0 and 16, so each strand keeps to its own side of the path.
            const float bulge = 8 * std::sin(phi) + 8;
            MagicFloat3 p = magicAdd(path[i], magicScaled(builder.stripSide(path, i), sign * bulge * o));
            p[2] += 15 * sign * o * std::cos(phi);
            strand.push_back(p);
        }
        builder.appendStrip(strand, 4.5f, ribbonAlpha(strandsColor, 0.05f * intensity));
    }
}

} // namespace marlet::MagicAirRibbon
