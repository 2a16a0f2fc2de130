/*
 * Holds the shader text of the light look in blocks and joins them into one string for the compute
 * and fragment stages, which MARLET_COMPUTE and MARLET_FRAGMENT select. The kernel writes four
 * points for each mote; the scene reads them, adds sparks to the beams as edge, gold and white
 * energies, and turns the sums into colour and alpha. The blur softens its input texture and dims
 * what lies below a luminance threshold. The composite adds that kind of glow to a base picture,
 * compresses the brightness and returns colour multiplied by alpha.
 */
#include "presence/DropShader.hpp"
#include "presence/SolarPresenceMotion.hpp"

#include <string_view>

namespace marlet::SolarPresenceMotion {
namespace {

// The blocks: the field's uniforms (buffer 1 of the kernel, bytes 0 of the scene), the motes, the
// blur's and the composite's numbers and the two textures a sampling pass reads.
constexpr std::string_view solarHeaderText = R"(
#ifdef MARLET_COMPUTE
layout(local_size_x = 64) in;
layout(std140, binding = 1) uniform SolarU {
#else
layout(std140, binding = 0) uniform SolarU {
#endif
    float resW; float resH; float scale; float time;
    float level; float levelFast; float reveal; float recognizing;
    float returning; float particleOnly; float recognitionTime; float recognitionReveal;
    float recognitionVoice; float success; float successTime; float motion;
    float variant; float cloud; float edgeSide; float visualScale; float welcome;
} su;
const int SOLAR_MOTES = 40;
// 32 bytes a mote in either layout, so the kernel writes what the scene reads.
struct SolarMote { vec2 head; vec2 wake; vec2 returnHead; vec2 returnTail; };
#ifdef MARLET_COMPUTE
layout(std430, binding = 0) writeonly buffer SolarMotes { SolarMote motes[]; };
#endif
#ifdef MARLET_FRAGMENT
// The same bytes twice. Every pixel looks at every mote to find the near ones: as a uniform block,
// which the software renderer loads once for the pixels it shades together, where a storage block
// costs a load for each of them. The sparks of the near motes are indexed by a mote that differs
// from pixel to pixel, which a uniform block makes dear: they read the storage block.
layout(std140, binding = 1) uniform SolarMotesSeen { SolarMote seenMotes[SOLAR_MOTES]; };
layout(std430, binding = 1) readonly buffer SolarMotes { SolarMote motes[]; };
layout(std140, binding = 0) uniform SolarBlurU { float inverseWidth; float inverseHeight; float radius; float threshold; } blurU;
layout(std140, binding = 0) uniform SolarCompositeU { float bloomStrength; float exposure; float variant; float padding; } compositeU;
layout(binding = 0) uniform sampler2D solarTexture0;
layout(binding = 1) uniform sampler2D solarTexture1;
#endif
)";

// The functions the kernel and the scene share, so that mote positions never drift apart.
constexpr std::string_view solarFunctionsText = R"(
float solarHash(float v) { return fract(sin(12.9898 * v + 78.233) * 43758.5453); }
float solarSegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float h = clamp(dot(p - a, ab) / max(dot(ab, ab), 0.0001), 0.0, 1.0);
    return length(p - a - ab * h);
}
float solarEase(float v) {
    float p = clamp(v, 0.0, 1.0);
    if (p < 0.5) return 4.0 * p * p * p;
    float k = 2.0 - 2.0 * p;
    return 1.0 - k * k * k / 2.0;
}
vec2 solarSuccessPoint(vec2 start, float seed, float progress) {
    float p = solarEase(progress);
    vec2 control = vec2(start.x * (0.40 + 0.18 * solarHash(seed + 9.0)), 30.0 + 64.0 * solarHash(seed + 31.0));
    vec2 end = vec2((2.0 * solarHash(seed + 63.0) - 1.0) * 5.0, 20.0);
    return mix(mix(start, control, p), mix(control, end, p), p);
}
float solarOrganicSpark(vec2 point, vec2 head, vec2 tail, float seed, float scale) {
    float r = scale * (0.72 + 2.45 * solarHash(seed + 19.0));
    float rw = scale * (0.66 + 1.18 * solarHash(seed + 43.0));
    float dh = length(point - head);
    float dw = solarSegmentDistance(point, head, tail);
    if (min(dh / max(r, 0.1), dw / max(rw, 0.1)) > 4.8) return 0.0;
    vec2 q = point - head;
    float e = 0.88 + 0.085 * sin(1.73 * q.x + 1.09 * q.y + 37.0 * seed) + 0.045 * sin(-2.31 * q.x + 1.87 * q.y + 19.0 * seed);
    float w = 0.92 + 0.08 * sin(1.13 * point.x - 1.61 * point.y + 29.0 * seed);
    float body = exp(-pow(dh / max(r * e, 0.18), 1.58));
    float wake = exp(-pow(dw / max(rw * w, 0.18), 1.48));
    float halo = dh / max(2.75 * r, 0.3);
    return 0.86 * body + 0.24 * wake + 0.22 * exp(-halo * halo);
}
// How far from its wake a spark of this scale can still give light: past 4.8 of its radii it gives
// none, the larger radius is at most 3.17 times the scale and the head is no nearer than the wake.
// One hundredth over, for rounding.
float solarSparkReach(float largestScale) { return 4.848 * max(3.17 * largestScale, 0.1); }
bool solarSparkNear(vec2 point, vec2 head, vec2 tail, float reach) {
#ifdef MARLET_NO_BOUNDS
    return true;
#else
    return solarSegmentDistance(point, head, tail) <= reach;
#endif
}
float solarGraceFalloff(float v) {
    float p = clamp(v, 0.0, 1.0);
    if (p < 0.12) return mix(1.0, 0.82, smoothstep(0.0, 0.12, p));
    if (p < 0.66) return mix(0.82, 0.19, smoothstep(0.12, 0.66, p));
    if (p < 0.90) return mix(0.19, 0.035, smoothstep(0.66, 0.90, p));
    return mix(0.035, 0.0, smoothstep(0.90, 1.0, p));
}
float solarGauss(float x) { return exp(-x * x); }
// Edge, body and core energies of one beam at a point of the field.
vec3 solarGraceBeam(vec2 point, float sourceX, float endpointX, float endpointY, float halfWidth, float blur,
                    float baseAlpha, float phase, float time, float motion, float spread) {
    float sway = sin(0.72 * time + phase) * 13.5 * spread * motion;
    float glint = 0.78 + 0.22 * sin(1.85 * time + 1.7 * phase) * motion;
    float len = endpointY * (1.0 + 0.055 * sin(0.91 * time + phase) * motion);
    if (point.y < 0.0 || point.y > len) return vec3(0.0);
    float progress = clamp(point.y / max(len, 1.0), 0.0, 1.0);
    float centre = mix(sourceX, endpointX * spread + sway, progress);
    float width = mix(2.35, halfWidth * (0.62 + 0.66 * spread), progress);
    float d = abs(point.x - centre);
    float wide = solarGauss(d / max(width + 0.62 * blur, 1.0));
    float b = max(width + 0.28 * blur, 1.4);
    float body = max(1.0 - smoothstep(0.18 * b, b, d), 0.45 * wide);
    body = mix(solarGauss(d / max(2.4 + 0.06 * blur, 1.0)), body, smoothstep(0.04, 0.22, progress));
    float core = solarGauss(d / max(1.15, 0.105 * width + 0.022 * blur));
    float edge = max(wide - 0.76 * body, 0.0);
    float strength = solarGraceFalloff(progress) * baseAlpha * glint * mix(0.18, 1.0, smoothstep(0.0, 0.12, progress));
    return vec3(0.60 * edge, 0.92 * body, 0.30 * core) * strength;
}
float solarGraceRaySourceX(int i) { return i < 4 ? -6.0 : 6.0; }
float solarGraceRayEndpointX(int i) {
    const float v[8] = float[8](-171.0, -113.25, -63.0, -20.25, 22.5, 68.25, 119.25, 175.5);
    return i >= 0 && i < 7 ? v[i] : v[7];
}
float solarGraceRayEndpointY(int i) {
    const float v[8] = float[8](184.5, 207.0, 225.0, 243.0, 236.25, 220.5, 202.5, 180.0);
    return i >= 0 && i < 7 ? v[i] : v[7];
}
float solarGraceRayHalfWidth(int i) {
    const float v[8] = float[8](40.5, 32.25, 25.5, 18.75, 19.5, 27.0, 33.0, 41.25);
    return i >= 0 && i < 7 ? v[i] : v[7];
}
float solarGraceRayPhase(int i) {
    const float v[8] = float[8](0.4, 1.6, 2.5, 3.2, 1.0, 2.1, 3.8, 2.9);
    return i >= 0 && i < 7 ? v[i] : v[7];
}
vec2 solarGraceParticlePoint(int i, float time, float reveal, float voice, float motion) {
    int r = i % 8;
    float fi = float(i);
    float visible = smoothstep(0.0, 1.0, clamp(reveal, 0.0, 1.0));
    float entry = mix(0.22, 1.0, visible);
    float spread = mix(0.30, 1.0, visible) * (1.0 + 0.12 * voice);
    float seed = solarHash(fi + 31.0);
    float speed = 0.025 + 0.055 * solarHash(fi + 67.0);
    float depth = 0.08 + 0.84 * fract(seed + time * speed * motion);
    float phase = solarGraceRayPhase(r);
    float sway = sin(0.72 * time + phase) * 13.5 * spread * motion;
    float len = solarGraceRayEndpointY(r) * (1.0 + 0.055 * sin(0.91 * time + phase) * motion) * entry;
    float centre = mix(solarGraceRaySourceX(r), solarGraceRayEndpointX(r) * spread + sway, depth);
    float width = mix(2.35, solarGraceRayHalfWidth(r) * (0.62 + 0.66 * spread), depth);
    float lateral = (2.0 * solarHash(fi + 907.0) - 1.0) * width * 0.62;
    float drift = sin(time * (0.66 + 0.31 * seed) + 1.31 * fi) * min(0.18 * width, 5.5) * motion;
    return vec2(centre + lateral + drift, @DEPTH@ + len * depth);
}
float solarVoice(float v) { return pow(clamp(2.2 * v, 0.0, 1.0), 0.72); }
// How far mote i has flown home, seconds after recognition began.
float solarReturnProgress(int i, float recognitionTime) {
    float fi = float(i);
    float delay = 0.16 * solarHash(fi + 701.0);
    float duration = 1.40 + 0.52 * solarHash(fi + 733.0);
    return clamp((recognitionTime - delay) / duration, 0.0, 1.0);
}
)";

// The kernel and the scene.
constexpr std::string_view solarFieldText = R"(
#ifdef MARLET_COMPUTE
void solarGraceParticles(uint thread) {
    int i = int(thread);
    if (i >= SOLAR_MOTES) return;
    float reveal = clamp(su.reveal, 0.0, 1.0);
    float voice = solarVoice(su.levelFast);
    float motion = clamp(su.motion, 0.0, 1.0);
    float time = su.time * motion;
    vec2 head = solarGraceParticlePoint(i, time, reveal, voice, motion);
    vec2 previous = solarGraceParticlePoint(i, max(time - 0.045, 0.0), reveal, voice, motion);
    // A mote that wrapped from the fan's end back to the aperture is never joined to its old place.
    vec2 wake = length(head - previous) < 18.0 ? mix(head, previous, 0.42) : head;
    vec2 start = solarGraceParticlePoint(i, max(time - su.recognitionTime * motion, 0.0),
                                         clamp(su.recognitionReveal, 0.0, 1.0), solarVoice(su.recognitionVoice), motion);
    float progress = solarReturnProgress(i, su.recognitionTime);
    float seed = 17.0 * float(i) + 3.0;
    float stepBack = (0.024 + 0.046 * solarHash(float(i) + 857.0)) * (0.58 + 0.82 * sin(3.14159265 * progress));
    motes[i].head = head;
    motes[i].wake = wake;
    motes[i].returnHead = solarSuccessPoint(start, seed, progress);
    motes[i].returnTail = solarSuccessPoint(start, seed, max(progress - stepBack, 0.0));
}
#endif
#ifdef MARLET_FRAGMENT
vec4 solarGraceFragment(vec2 position) {
    float sc = max(su.scale, 1.0);
    vec2 size = vec2(su.resW, su.resH) / sc;
    vec2 px = position / sc;
    float side = clamp(su.edgeSide, -1.0, 1.0);
    vec2 p;
    if (abs(side) < 0.5) {
        p = vec2(px.x - size.x / 2.0, size.y - px.y) / max(su.visualScale, 0.001);
    } else {
        float inward = side > 0.0 ? px.x : size.x - px.x;
        float up = px.y;
        p = vec2((up - inward) * 0.70710678, @DEPTH@ + (inward + up) * 0.70710678);
    }
    float reveal = smoothstep(0.0, 1.0, clamp(su.reveal, 0.0, 1.0));
    float voice = solarVoice(su.levelFast);
    float success = clamp(su.success, 0.0, 1.0);
    float sp = clamp(su.successTime / 1.62, 0.0, 1.0);
    float pull = solarEase(sp);
    float ret = clamp(su.returning, 0.0, 1.0);
    float only = clamp(su.particleOnly, 0.0, 1.0);
    float motion = clamp(su.motion, 0.0, 1.0);

    float rp = ret * smoothstep(0.04, 0.92, su.recognitionTime);
    float re = ret * smoothstep(0.16, 1.55, su.recognitionTime);
    float listening = reveal * (1.0 - 0.52 * rp) * (1.0 - 0.98 * re);
    float successRays = 0.52 * (1.0 - smoothstep(0.06, 0.92, sp));
    float fieldLife = (1.0 - only) * mix(listening, min(listening, successRays), success);

    float time = su.time * motion;
    float entry = mix(mix(0.22, 1.0, reveal), 1.0, success);
    float lengthScale = mix(mix(1.0, 218.0 / 300.0, rp), mix(0.73, 0.12, pull), success);
    float spread = mix(mix(0.30, 1.0, reveal) * mix(1.0, 0.74, rp) * (1.0 + 0.12 * voice), mix(0.74, 0.24, pull), success);
    float level = fieldLife * (0.88 + 0.20 * voice);

    vec2 q = p - vec2(0.0, @DEPTH@);
    float edge = 0.0;
    float gold = 0.0;
    float white = 0.0;
    if (level > 0.0) {
        vec3 air = solarGraceBeam(q, 0.0, 0.0, 243.0 * entry * lengthScale, 177.0, 25.5, 0.12 * level, 0.7, time, motion, spread);
        edge += 0.34 * air.x;
        gold += 0.82 * air.y;
        white += 0.04 * air.z;
        const float blurs[8] = float[8](15.75, 12.75, 9.75, 6.75, 6.75, 9.75, 12.75, 16.5);
        const float alphas[8] = float[8](0.17, 0.22, 0.30, 0.39, 0.38, 0.29, 0.21, 0.15);
        const float golds[8] = float[8](1.10, 0.94, 0.70, 0.36, 0.38, 0.70, 0.96, 1.12);
        const float cores[8] = float[8](0.08, 0.24, 0.82, 1.58, 1.52, 0.78, 0.22, 0.07);
        const float whites[8] = float[8](0.0, 0.0, 0.12, 0.52, 0.49, 0.11, 0.0, 0.0);
        float innerBodies = 0.0;
        float innerLargest = 0.0;
        for (int r = 0; r < 8; ++r) {
            vec3 ray = solarGraceBeam(q, solarGraceRaySourceX(r), solarGraceRayEndpointX(r),
                                      solarGraceRayEndpointY(r) * entry * lengthScale, solarGraceRayHalfWidth(r),
                                      blurs[r], alphas[r] * level, solarGraceRayPhase(r), time, motion, spread);
            edge += ray.x;
            gold += ray.y * golds[r];
            white += ray.z * cores[r] + ray.y * whites[r];
            if (r >= 2 && r <= 5) {
                innerBodies += ray.y;
                innerLargest = max(innerLargest, ray.y);
            }
        }
        // Overlapping inner rays turn white.
        white += max(innerBodies - 1.08 * innerLargest, 0.0) * (0.86 + 1.10 * voice);
    }

    float moteLight = 0.0;
    float returnLight = 0.0;
    float shown = reveal * (1.0 - ret);
    float handOffVoice = solarVoice(su.recognitionVoice);
    float handOffTime = max(time - su.recognitionTime * motion, 0.0);
    // The largest base size is 1.04: sparks beyond these reaches add nothing. The near motes are
    // marked first, a bit each, and the sum runs over the marked ones alone, in order: a branch
    // skipped by some pixels of a group still costs the group, a shorter loop does not. Each kind of
    // spark is looked for only while it shows.
    float shownReach = solarSparkReach(1.04 * (0.82 + 0.76 * voice));
    float returnReach = solarSparkReach(1.04 * (0.86 + 0.70 * handOffVoice));
    uvec2 shownNear = uvec2(0u);
    uvec2 returnNear = uvec2(0u);
    if (shown > 0.001) {
        for (int i = 0; i < SOLAR_MOTES; ++i) {
            uint bit = solarSparkNear(p, seenMotes[i].head, seenMotes[i].wake, shownReach) ? 1u << uint(i & 31) : 0u;
            if (i < 32) shownNear.x |= bit; else shownNear.y |= bit;
        }
    }
    if (ret > 0.001) {
        for (int i = 0; i < SOLAR_MOTES; ++i) {
            uint bit = solarSparkNear(p, seenMotes[i].returnHead, seenMotes[i].returnTail, returnReach) ? 1u << uint(i & 31) : 0u;
            if (i < 32) returnNear.x |= bit; else returnNear.y |= bit;
        }
    }
    uvec2 near = shownNear | returnNear;
    while (near.x != 0u || near.y != 0u) {
        int i = near.x != 0u ? findLSB(near.x) : 32 + findLSB(near.y);
        uint bit = 1u << uint(i & 31);
        bool nearShown = ((i < 32 ? shownNear.x : shownNear.y) & bit) != 0u;
        bool nearReturn = ((i < 32 ? returnNear.x : returnNear.y) & bit) != 0u;
        if (i < 32) near.x &= ~bit; else near.y &= ~bit;
        float fi = float(i);
        float sizeSeed = solarHash(fi + 103.0);
        float sparkle = solarHash(fi + 149.0);
        float base = 0.34 + 0.70 * sizeSeed * sizeSeed;
        if (nearShown) {
            float twinkle = 0.54 + 0.26 * sin(3.2 * time + 2.41 * fi) * motion;
            moteLight += solarOrganicSpark(p, motes[i].head, motes[i].wake, fi + 311.0, base * (0.82 + 0.76 * voice))
                       * shown * twinkle * (0.24 + voice * (0.34 + 0.15 * sparkle));
        }
        if (nearReturn) {
            float progress = solarReturnProgress(i, su.recognitionTime);
            float shrink = mix(1.0, 0.10, solarEase(smoothstep(0.12, 1.0, progress)));
            returnLight += solarOrganicSpark(p, motes[i].returnHead, motes[i].returnTail, fi + 823.0,
                                             base * (0.86 + 0.70 * handOffVoice) * shrink)
                         * ret * (1.0 - smoothstep(0.78, 1.0, progress))
                         * (0.54 + 0.26 * sin(3.2 * handOffTime + 2.41 * fi) * motion)
                         * (0.080 + handOffVoice * (0.26 + 0.12 * sparkle));
        }
    }
    edge += 0.36 * (moteLight + returnLight);
    gold += 0.30 * moteLight + 0.28 * returnLight;
    white += moteLight * (0.62 + 0.30 * voice) + returnLight * (0.76 + 0.22 * handOffVoice);

    float returningLife = reveal * (1.0 - 0.98 * re);
    float successLife = 1.0 - smoothstep(0.18, 0.96, sp);
    float life = (1.0 - only) * mix(returningLife, min(returningLife, successLife), success);
    float d = length(vec2(q.x, 1.04 * q.y));
    white += solarGauss(d / 13.5) * life * 0.60;
    float g = solarGauss(d / 47.0) * life * 0.12;
    gold += g;
    white += 0.12 * g;
    gold += solarGauss(d / 126.0) * life * 0.052;

    float w = clamp(su.welcome, 0.0, 1.0);
    gold += 0.64 * w * white;
    white *= 1.0 - 0.68 * w;

    // Taken before any pixel leaves, so that neighbours agree on the derivative.
    float o = edge + 0.72 * gold + 0.48 * white;
    float s = dFdx(o);
    float energy = 1.58 * edge + 1.14 * gold + 1.58 * white;
    if (energy <= 0.0) return vec4(0.0);
    float alpha = clamp(1.0 - exp(-energy), 0.0, 0.78);
    float c = clamp(su.cloud, 0.0, 1.0);
    vec3 edgeColour = mix(vec3(0.17, 0.064, 0.006), vec3(0.025, 0.105, 0.235), c);
    vec3 goldColour = mix(vec3(1.00, 0.735, 0.36), vec3(0.48, 0.86, 1.00), 0.82 * c);
    vec3 whiteColour = mix(vec3(1.00, 0.995, 0.94), vec3(0.965, 0.995, 1.00), c);
    vec3 colour = (edgeColour * 1.52 * edge + goldColour * gold + whiteColour * 1.24 * white)
                / max(1.52 * edge + gold + 1.24 * white, 0.0001);
    float strength = smoothstep(0.0008, 0.028, abs(s)) * c;
    vec3 tint = mix(vec3(0.58, 0.34, 1.00), vec3(0.14, 0.76, 1.00), smoothstep(-0.002, 0.010, s));
    colour += tint * strength * (0.78 + 0.22 * sin(1.70 * time + 0.018 * p.y + 0.011 * p.x)) * (0.075 + 0.045 * voice);
    return vec4(colour * (0.82 + min(1.62 * (gold + 1.65 * white), 1.42)), alpha);
}
#endif
)";

// The full-screen passes: every sampling pass reads its input upside down, as uv is the clip
// position without a flip.
constexpr std::string_view solarPassesText = R"(
vec4 solarVertex(int vertexIndex) { return fullScreenTriangle(vertexIndex); }
#ifdef MARLET_FRAGMENT
vec2 solarUV(vec2 pixel) { return vec2(pixel.x / marletTargetSize.x, 1.0 - pixel.y / marletTargetSize.y); }
float solarLuminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
vec4 solarBlurFragment(vec2 pixel) {
    vec2 uv = solarUV(pixel);
    vec2 t = vec2(blurU.inverseWidth, blurU.inverseHeight) * blurU.radius;
    vec4 c = marletSample(solarTexture0, uv) * 0.20;
    c += (marletSample(solarTexture0, uv + vec2(t.x, 0.0)) + marletSample(solarTexture0, uv - vec2(t.x, 0.0))
        + marletSample(solarTexture0, uv + vec2(0.0, t.y)) + marletSample(solarTexture0, uv - vec2(0.0, t.y))) * 0.12;
    c += (marletSample(solarTexture0, uv + t) + marletSample(solarTexture0, uv - t)
        + marletSample(solarTexture0, uv + vec2(t.x, -t.y)) + marletSample(solarTexture0, uv + vec2(-t.x, t.y))) * 0.08;
    float g = smoothstep(blurU.threshold, blurU.threshold + 0.22, solarLuminance(c.rgb));
    return vec4(c.rgb * mix(0.18, 1.0, g), c.a * mix(0.24, 1.0, g));
}
vec4 solarCompositeFragment(vec2 pixel) {
    vec2 uv = solarUV(pixel);
    vec4 base = marletSample(solarTexture0, uv);
    vec4 glow = marletSample(solarTexture1, uv);
    float alpha = clamp(base.a + 0.36 * glow.a * (1.0 - base.a), 0.0, 0.82);
    if (alpha < 0.0005) return vec4(0.0);
    vec3 hdr = base.rgb + glow.rgb * compositeU.bloomStrength;
    float L = max(solarLuminance(hdr), 0.0001);
    // Compressed by luminance, so the hues keep their ratios.
    vec3 mapped = hdr * ((L * compositeU.exposure) / (1.0 + 0.74 * L)) / L;
    mapped = mix(vec3(solarLuminance(mapped)), mapped, mix(1.03, 1.08, clamp(compositeU.variant, 0.0, 1.0)));
    mapped = clamp(pow(max(mapped, vec3(0.0)), vec3(0.92)), 0.0, 1.0);
    return vec4(mapped * alpha, alpha);
}
#endif
)";

// Returns a copy of a block with the source depth written in wherever the mark stands. The
// function block has one mark and the field block two; the header and the passes have none and
// come back unchanged. A mark left in place would stop the shader from compiling, since @ is not a
// GLSL character, so a new block that uses the depth must go through here too.
std::string withDepth(std::string_view text) {
    // The blocks are constant views of literals, so the replacement needs a string of its own that
    // can change length.
    std::string out(text);
    // The mark ties motes and beams to one origin. Motes add the depth to their distance along a
    // ray, while the scene subtracts it from p to get q, in which the beams start at y = 0. A mote
    // halfway along a ray 200 points long lies at 23.25 + 100 = 123.25 in p, and the beam there is
    // worked out at q.y = 100. Writing a different number at one of these places would pull the
    // sparks away from their rays.
    constexpr std::string_view mark = "@DEPTH@";
    // The search starts again at the front after each replacement, because the text has changed
    // length and old positions no longer hold. It ends because the decimal put in does not contain
    // the mark; a block without one skips the loop.
    for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark)) {
        // In the field block the depth also sets where the fan sits. In the centred view p.y
        // counts down from the top edge, so with a height of 340 and a visualScale of 1 the source
        // is at px.y = 340 - 23.25 = 316.75. In a corner view the depth is added instead: the
        // corner pixel has inward = 0 and up = 0, which gives p = (0, 23.25) and q = (0, 0), so
        // the beams start right in the corner and run along its diagonal.
        out.replace(at, mark.size(), DropShader::decimal(sourceDepth));
    }
    // The depth is now part of the text as a constant, not a uniform: it cannot be changed by a
    // buffer update, and a new value needs a new text and newly built shaders.
    return out;
}

} // namespace

// Gives one text to all the passes, and the kernel and scene depend on sharing it: both call
// solarReturnProgress, so a mote's fading and shrinking keep time with its flight. The flight
// starts where the mote was when recognition began, worked out from the time, reveal and voice of
// that moment, so the hand-off has no jump: at progress 0 solarSuccessPoint returns the start
// itself. The delay is below 0.16 seconds and the duration below 1.92, so the last mote is home
// before 2.08 seconds.
const std::string& shaderSource() {
    // The order matters, as GLSL needs a name declared before its use: solarVertex in the last
    // block calls fullScreenTriangle from the first text, the shared functions and the field use
    // SOLAR_MOTES and su from the header, and the field calls the shared functions. The static is
    // built on the first call, and C++ lets one thread build it while others wait. One build is
    // enough because sourceDepth is a compile-time constant.
    static const std::string text = DropShader::fullScreenTriangle() + withDepth(solarHeaderText) +
                                    withDepth(solarFunctionsText) + withDepth(solarFieldText) +
                                    withDepth(solarPassesText);
    // The reference stays good until static objects are destroyed at exit, so callers need not
    // copy the text. Some numbers in it are written by hand and must be changed together with the
    // C++ constants: SOLAR_MOTES is 40 like moteCount, a mote is four vec2 or 32 bytes like
    // moteBytes, and the scene divides successTime by 1.62 like successDuration. The near-mote
    // masks hold 64 bits, mote 39 being bit 7 of the second word, and the kernel's group of 64
    // threads covers the 40 motes in one go, the spare threads returning early.
    return text;
}

} // namespace marlet::SolarPresenceMotion
