/*
 * Holds GLSL functions for grain, reflectance and surroundings as one string, handed out by
 * reference. GLSL needs a function declared before it is called, so this text must stand ahead of
 * the shader code that uses it.
 */
#include "presence/MagicMaterial.hpp"

#include <string_view>

namespace marlet::MagicMaterial {
namespace {

// `hammerNoise` blends hashed values from the eight corners of a unit cell, and the weights in
// `hammerFBM` add up to 1 (0.57 + 0.28 + 0.15), which keeps the grain between 0 and 1. In
// `hammerBRDF` the small floors keep grazing angles from dividing by zero, and the last factor,
// nl, gives black for light from behind. `hammerEnvironment` widens its two highlights with
// roughness: at 0.25 the first exponent is 54 - 0.25 * 49 = 41.75.
constexpr std::string_view materialText = R"(
float hammerHash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.yzx + 33.33);
    return fract((p.x + p.y) * p.z);
}
float hammerNoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float x00 = mix(hammerHash(i), hammerHash(i + vec3(1.0, 0.0, 0.0)), f.x);
    float x10 = mix(hammerHash(i + vec3(0.0, 1.0, 0.0)), hammerHash(i + vec3(1.0, 1.0, 0.0)), f.x);
    float x01 = mix(hammerHash(i + vec3(0.0, 0.0, 1.0)), hammerHash(i + vec3(1.0, 0.0, 1.0)), f.x);
    float x11 = mix(hammerHash(i + vec3(0.0, 1.0, 1.0)), hammerHash(i + vec3(1.0, 1.0, 1.0)), f.x);
    return mix(mix(x00, x10, f.y), mix(x01, x11, f.y), f.z);
}
float hammerFBM(vec3 p) {
    return 0.57 * hammerNoise(p) + 0.28 * hammerNoise(2.07 * p + 7.1) + 0.15 * hammerNoise(4.19 * p + 13.7);
}
vec3 hammerBRDF(vec3 n, vec3 v, vec3 l, vec3 base, float metallic, float rough) {
    const float pi = 3.1415925;
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 0.001);
    vec3 h = normalize(v + l);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float a = rough * rough;
    float a2 = a * a;
    float q = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (pi * q * q + 0.00001);
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float G = (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
    vec3 F0 = mix(vec3(0.04), base, metallic);
    vec3 F = F0 + (1.0 - F0) * pow(1.0 - vh, 5.0);
    return ((1.0 - F) * (1.0 - metallic) * base / pi + D * G * F / (4.0 * nv * max(nl, 0.001))) * nl;
}
vec3 hammerEnvironment(vec3 r, float rough) {
    vec3 sky = mix(vec3(0.035, 0.042, 0.05), vec3(0.30, 0.32, 0.34), smoothstep(-0.3, 0.9, r.y));
    vec3 key = normalize(vec3(-0.7, 0.9, 0.65));
    vec3 side = normalize(vec3(0.9, 0.35, 0.15));
    return sky + vec3(2.8, 2.65, 2.35) * pow(max(dot(r, key), 0.0), mix(54.0, 5.0, rough))
        + vec3(1.05, 1.18, 1.3) * pow(max(dot(r, side), 0.0), mix(100.0, 13.0, rough));
}
)";

} // namespace

// Copied from the literal on the first call; later calls return the same string.
const std::string& shaderSource() {
    static const std::string text(materialText);
    return text;
}

} // namespace marlet::MagicMaterial
