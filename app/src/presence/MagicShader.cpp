/*
 * Joins the solar shader text and the magic scene's own into one source for both stages, with
 * `MARLET_VERTEX` and `MARLET_FRAGMENT` choosing which part compiles. The vertex function fetches
 * a record by index, passes its fields on and projects its position. The fragment function returns
 * wand surfaces through `shadeWand` and otherwise scales the vertex alpha by a shape picked from
 * uv.z. The GLSL record of five vec4 and the uniform block must keep the layout of `MagicVertex`
 * (80 bytes) and `MagicUniforms` (96 bytes).
 */
#include "presence/MagicShader.hpp"

#include "presence/SolarPresenceMotion.hpp"

#include <string_view>

namespace marlet::MagicShader {
namespace {

// Kinds in uv.z: 10 a soft disc (and any kind not named), 11 a ribbon, 12 a star with two rays, 13
// the solar spark, seeded by where it stands so that no two ripple alike. Edges fade out so that no
// billboard's square shows.
constexpr std::string_view magicText = R"(
struct MagicVertexData { vec4 position; vec4 normal; vec4 uv; vec4 color; vec4 surface; };
#ifdef MARLET_VERTEX
layout(std430, binding = 0) readonly buffer MagicVertices { MagicVertexData magicVertices[]; };
layout(std140, binding = 1) uniform MagicVertexU { mat4 projection; vec4 viewport; vec4 magic; } magicU;
out vec4 magicNormal;
out vec4 magicUV;
out vec4 magicColor;
out vec3 magicWorld;
out vec4 magicSurface;
vec4 magicVertex(int vertexIndex) {
    MagicVertexData v = magicVertices[vertexIndex];
    magicNormal = v.normal;
    magicUV = v.uv;
    magicColor = v.color;
    magicWorld = v.position.xyz;
    magicSurface = v.surface;
    return magicU.projection * v.position;
}
#endif
#ifdef MARLET_FRAGMENT
layout(std140, binding = 0) uniform MagicFragmentU { mat4 projection; vec4 viewport; vec4 magic; } magicU;
in vec4 magicNormal;
in vec4 magicUV;
in vec4 magicColor;
in vec3 magicWorld;
in vec4 magicSurface;
// Least body: the onboarding's wand is not built, so its surfaces keep their vertex colour.
vec4 shadeWand(vec4 color, vec4 normal, vec3 world, vec4 surface) { return color; }
vec4 magicFragment(vec2 pixel) {
    if (magicSurface.w > 10.5) return shadeWand(magicColor, magicNormal, magicWorld, magicSurface);
    vec2 p = (magicUV.xy - 0.5) * 2.0;
    float r2 = dot(p, p);
    float shape = exp(-5.0 * r2);
    if (abs(magicUV.z - 13.0) < 0.2) {
        float seed = 0.07 * magicWorld.x + 0.019 * magicWorld.z;
        shape = clamp(solarOrganicSpark(p, vec2(0.0), vec2(-0.14, -0.07), seed, 0.12), 0.0, 1.0);
    } else if (abs(magicUV.z - 12.0) < 0.2) {
        shape = clamp(exp(-20.0 * r2) + 0.7 * exp(-85.0 * abs(p.x * p.y)) * exp(-4.5 * r2), 0.0, 1.0);
    } else if (abs(magicUV.z - 11.0) < 0.2) {
        float across = (magicUV.y - 0.5) * 5.2;
        shape = exp(-across * across) * smoothstep(0.0, 0.16, magicUV.x) * (1.0 - smoothstep(0.88, 1.0, magicUV.x));
    }
    shape *= 1.0 - smoothstep(0.72, 1.0, max(abs(p.x), abs(p.y)));
    return vec4(magicColor.rgb, magicColor.a * shape);
}
#endif
)";

} // namespace

// The solar text goes first because `magicFragment` calls `solarOrganicSpark`, which the magic
// text does not define. Shape kinds arrive as interpolated floats, hence the tolerance of 0.2 when
// they are compared. A ribbon's edge lies at across = 2.6, where exp(-6.76) leaves about 0.001 of
// the glow.
const std::string& source() {
    static const std::string text = SolarPresenceMotion::shaderSource() + std::string(magicText);
    return text;
}

} // namespace marlet::MagicShader
