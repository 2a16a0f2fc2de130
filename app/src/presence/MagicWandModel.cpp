/*
 * Builds the wand as triangles by turning outline profiles about the y axis, and holds the GLSL
 * that shades it. `buildModel` runs each profile through `turnSides` and closes its ends with
 * `capAt`; the result is kept and shared. The posed `mesh` works on a copy, moving positions and
 * normals but leaving the model-space point in `surface`, from which the shader takes grain and
 * reveal.
 */
#include "presence/MagicWandModel.hpp"

#include <cmath>
#include <span>
#include <string_view>

namespace marlet::MagicWandModel {
namespace {

constexpr float wandPi = 3.1415925f;
constexpr int wandSteps = 64;

// One ring of an outline: its height on the axis and its distance from it.
struct WandProfilePoint {
    float y;
    float radius;
};

// The points are only viewed, so the arrays behind them must outlive the profile; here they are
// constants of the file.
struct WandProfile {
    float material;
    std::span<const WandProfilePoint> points;
};

// Heights must rise strictly from point to point, since `turnSides` divides by their difference.
// The shader text repeats the wand's extent as 54 and 284 (230 + 54), so moving either end means
// changing it there too.
constexpr WandProfilePoint shaft[] = {{-54, 0.6f}, {-52, 6.5f}, {-46, 9.0f}, {-28, 9.4f},
                                      {0, 8.9f},   {25, 8.3f},  {44, 7.4f},  {62, 6.4f},
                                      {100, 5.1f}, {145, 3.9f}, {190, 2.7f}, {218, 2.0f}};
constexpr WandProfilePoint ferrule[] = {{-50, 6.6f}, {-49, 8.2f}, {-45, 9.7f}, {-39, 9.8f}, {-38, 9.1f}};
// The bands stand out from the wood and hide it: at y = 40 this one has radius 9.0 and the shaft
// about 7.6.
constexpr WandProfilePoint lowerRing[] = {{35, 7.9f}, {37, 9.0f}, {43, 9.0f}, {46, 7.5f}};
constexpr WandProfilePoint upperRing[] = {{53, 6.9f}, {54, 7.8f}, {56, 7.8f}, {57, 6.7f}};
// Spans 210 to 221 and so covers the gap between the shaft's end at 218 and the point's start at
// 219.
constexpr WandProfilePoint tipRing[] = {{210, 2.4f}, {212, 3.1f}, {218, 3.1f}, {221, 2.4f}};
constexpr WandProfilePoint point[] = {{219, 1.9f}, {225, 1.7f},    {228, 1.5f},
                                      {229, 1.1f}, {229.7f, 0.5f}, {230, 0}};

constexpr WandProfile profiles[] = {{woodMaterial, shaft},      {metalMaterial, ferrule},
                                    {metalMaterial, lowerRing}, {metalMaterial, upperRing},
                                    {metalMaterial, tipRing},   {woodMaterial, point}};

// The material goes in surface.w. Both values, 11 and 12, exceed the 10.5 at which the fragment
// function turns to the wand's shading, and the text of `shadeWand` parts wood from metal at 11.5.
MagicVertex wandVertex(const MagicFloat3& p, const MagicFloat3& normal, float material) {
    return {{p[0], p[1], p[2], 1},
            {normal[0], normal[1], normal[2], 0},
            {},
            {1, 1, 1, 1},
            {p[0], p[1], p[2], material}};
}

// Step 64 comes back to step 0 within rounding, which closes the ring without a special case.
MagicFloat3 rim(float radius, float y, int step) {
    const float theta = 2 * wandPi * static_cast<float>(step) / wandSteps;
    return {radius * std::cos(theta), y, radius * std::sin(theta)};
}

void turnSides(std::vector<MagicVertex>& out, const WandProfile& profile) {
    for (std::size_t k = 0; k + 1 < profile.points.size(); ++k) {
        const auto [y0, r0] = profile.points[k];
        const auto [y1, r1] = profile.points[k + 1];
        // The normal leans against the change in radius. From (-54, 0.6) to (-52, 6.5) the slope
        // is -5.9 / 2 = -2.95, so the butt faces mostly down; a narrowing segment gives a positive
        // slope and faces slightly up.
        const float slope = -(r1 - r0) / (y1 - y0);
        for (int i = 0; i < wandSteps; ++i) {
            const MagicFloat3 a = rim(r0, y0, i), b = rim(r0, y0, i + 1), c = rim(r1, y1, i + 1),
                              d = rim(r1, y1, i);
            // Rims of radius 1 give the outward direction even where a ring's own radius is 0, as
            // at the tip. Normals differ around the ring but not along a segment, so the sides
            // look round while the profile's corners stay crisp.
            const MagicFloat3 outI = rim(1, 0, i), outJ = rim(1, 0, i + 1);
            const MagicFloat3 nI = magicNormalized({outI[0], slope, outI[2]});
            const MagicFloat3 nJ = magicNormalized({outJ[0], slope, outJ[2]});
            const float m = profile.material;
            out.insert(out.end(), {wandVertex(a, nI, m), wandVertex(b, nJ, m), wandVertex(c, nJ, m),
                                   wandVertex(a, nI, m), wandVertex(c, nJ, m), wandVertex(d, nI, m)});
        }
    }
}

// A point of radius 0 (the very tip) closes by itself.
void capAt(std::vector<MagicVertex>& out, const WandProfilePoint& at, const MagicFloat3& normal,
           float material) {
    if (at.radius <= 0.01f) {
        return;
    }
    for (int i = 0; i < wandSteps; ++i) {
        out.insert(out.end(), {wandVertex({0, at.y, 0}, normal, material),
                               wandVertex(rim(at.radius, at.y, i), normal, material),
                               wandVertex(rim(at.radius, at.y, i + 1), normal, material)});
    }
}

std::vector<MagicVertex> buildModel() {
    std::vector<MagicVertex> out;
    // 29 segments of 64 * 6 vertices make 11,136, and 11 caps of 64 * 3 make 2,112; the twelfth
    // cap, at the tip, is skipped. Update the number when a profile changes, or the vector may
    // reallocate.
    out.reserve(13248);
    for (const auto& profile : profiles) {
        turnSides(out, profile);
        capAt(out, profile.points.front(), {0, -1, 0}, profile.material);
        capAt(out, profile.points.back(), {0, 1, 0}, profile.material);
    }
    return out;
}

// Wood or metal lit by a warm key and a cool fill with a reflected studio, then revealed from the
// butt to the tip behind a glowing, ragged front as the intro progresses (magic.w).
constexpr std::string_view wandText = R"(
#ifdef MARLET_FRAGMENT
vec4 shadeWand() {
    vec3 p = magicSurface.xyz;
    float id = magicSurface.w;
    vec3 n = normalize(magicNormal.xyz);
    vec3 v = normalize(vec3(magicU.viewport.x * 0.5, magicU.viewport.y * 0.5, 1900.0) - magicWorld);
    if (dot(n, v) < 0.0) n = -n;
    float metallic = 0.0;
    float roughness = 0.36;
    vec3 base;
    if (id > 11.5) {
        metallic = 0.82;
        roughness = 0.25;
        base = vec3(0.43, 0.27, 0.095);
    } else {
        float grain = hammerFBM(p * vec3(1.5, 0.016, 1.5));
        base = mix(vec3(0.033, 0.013, 0.009), vec3(0.115, 0.05, 0.022), grain);
    }
    vec3 colour = hammerBRDF(n, v, normalize(vec3(-0.65, 0.6, 0.7)), base, metallic, roughness) * vec3(5.0, 4.3, 3.4)
        + hammerBRDF(n, v, normalize(vec3(0.8, 0.4, 0.2)), base, metallic, roughness) * vec3(0.8, 1.6, 2.0)
        + 0.65 * base
        + hammerEnvironment(reflect(-v, n), roughness) * mix(vec3(0.04), base, metallic) * 0.65
        + vec3(0.22, 0.48, 0.55) * pow(max(dot(n, normalize(vec3(-0.5, 1.0, 0.5))), 0.0), 3.0) * magicU.magic.z * 0.18;
    float local = (p.y + 54.0) / 284.0;
    float threshold = 0.8 * local + 0.2 * hammerNoise(0.85 * p);
    float g = 1.16 * magicU.magic.w - 0.08;
    float reveal = smoothstep(threshold - 0.07, threshold + 0.03, g);
    float edge = (1.0 - smoothstep(0.0, 0.08, abs(threshold - g))) * (magicU.magic.w >= 0.999 ? 0.0 : 1.0);
    colour += vec3(2.2, 1.3, 0.45) * edge;
    if (reveal < 0.005) discard;
    return vec4(pow(1.0 - exp(-colour), vec3(1.0 / 2.2)), reveal);
}
#endif
)";

} // namespace

const std::vector<MagicVertex>& mesh() {
    static const std::vector<MagicVertex> model = buildModel();
    return model;
}

// The rotation must be a unit quaternion, or `rotate` would distort the shape. With no rotation
// and a scale of 0.5 the tip lands 115 above `position`.
std::vector<MagicVertex> mesh(const MagicFloat4& position, const MagicFloat4& rotation, float scale) {
    const MagicPose pose{position, rotation};
    std::vector<MagicVertex> posed = mesh();
    for (auto& vertex : posed) {
        const MagicFloat3 p = pose.apply(magicScaled(magicXyz(vertex.position), scale));
        // Normals are only rotated: moving them would be meaningless, and one scale for all axes
        // leaves their directions alone.
        const MagicFloat3 n = pose.rotate(magicXyz(vertex.normal));
        vertex.position = {p[0], p[1], p[2], 1};
        vertex.normal = {n[0], n[1], n[2], 0};
    }
    return posed;
}

// The text calls the functions of `MagicMaterial` and reads the fragment stage's inputs, so it
// must follow both. Its front g runs from -0.08 to 1.08 as magic.w goes from 0 to 1, while the
// threshold stays between 0 and 1, so the wand is wholly hidden at 0 and wholly shown at 1. The
// eye depth of 1900 repeats `cameraDistance` and must change with it.
const std::string& shaderSource() {
    static const std::string text(wandText);
    return text;
}

} // namespace marlet::MagicWandModel
