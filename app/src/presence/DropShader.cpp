/*
 * Builds the GLSL text of the water drop from string pieces, each joined once and then kept. In
 * that text a pixel becomes a ray from an eye at z = 30, the ray is marched against the body's
 * distance function, and the hit is shaded by reflection and by one refracted path through the
 * body. DropReach.cpp repeats the body's frame, radii, tremble sums and pixel map, so a change to
 * them here must be made there too, or the scissor can cut the drop.
 */
#include "presence/DropShader.hpp"

#include <cstdio>
#include <string_view>

namespace marlet::DropShader {
namespace {

// The far corner (1, 1) of the clip square lies just on the triangle's long edge, where x + y = 2,
// so the square is covered whole. One triangle leaves no inner diagonal along which pixel quads
// would be shaded twice.
constexpr std::string_view fullScreenTriangleText = R"(
// One triangle over the whole target.
vec4 fullScreenTriangle(int vertexIndex) {
    vec2 p = vertexIndex == 0 ? vec2(-1.0, -1.0) : (vertexIndex == 1 ? vec2(3.0, -1.0) : vec2(-1.0, 3.0));
    return vec4(p, 0.0, 1.0);
}
)";

// std140 packs these floats four bytes apart, so their order must stay that of DropUniforms; a
// swapped pair would still compile and read wrong values. In dropFrame, depth and ry are product
// pixels and cy is in world units. At emerge 0 they are 5 / 1.4423 = 3.47 and 5.55; at 1 they are
// 30 and 34, which puts the centre 4 pixels above YBAR; at 1.2 the overshoot adds 20 * 0.2 = 4 and
// the centre sinks to YBAR.
constexpr std::string_view dropHeaderText = R"(
layout(std140, binding = 0) uniform U {
    float resW; float resH; float scale; float time;
    float lv; float lvF; float emerge; float str;
    float recog; float recT; float cloud; float yTop;
    float sourceAnchorX; float outputAnchorX; float outputAnchorY;
    float rotationCos; float rotationSin; float mirrorX;
    float contentScaleX; float contentScaleY;
} u;
const float PXR = @PXR@;
const float SCALE = @SCALE@;
const float PXS = PXR / SCALE;
const float TOP = 1.3953;
const float YBAR = TOP - 32.0 * PXR;
const vec3 WARM = vec3(1.00, 0.58, 0.20);
const vec3 LW = vec3(-0.302832, -0.454248, -0.837834);
const vec3 ABSORB = vec3(0.42, 0.20, 0.11);
// smoothstep by its formula, also for falling edges.
float sstep(float e0, float e1, float x) {
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
vec3 lin(vec3 c) { return c * c; }
vec3 aces(vec3 x) { return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
vec3 envScene(vec3 d) {
    vec3 c = lin(mix(vec3(0.045, 0.062, 0.140), vec3(0.012, 0.016, 0.052), smoothstep(-0.45, 0.55, d.y))) * 1.6;
    c *= mix(1.0, 0.04, smoothstep(0.06, 0.40, d.y));
    float g = max(dot(d, LW), 0.0);
    c += lin(WARM) * (pow(g, 70.0) * 3.6 + pow(g, 9.0) * 0.12);
    float az = atan(d.x, d.z);
    c += lin(vec3(0.42, 0.52, 0.75)) * 0.35 * exp(-pow((az + 2.1) * 2.4, 2.0)) * exp(-pow(1.8 * d.y, 2.0));
    c += lin(vec3(0.30, 0.36, 0.80)) * 0.06 * sstep(0.0, -0.7, d.y);
    c += lin(vec3(0.55, 0.62, 0.78)) * 0.08 * pow(max(dot(d, normalize(vec3(0.0, -0.35, 1.0))), 0.0), 6.0);
    return c;
}
// How far the drop hangs below the brow, its vertical radius and its centre's height.
void dropFrame(out float depth, out float ry, out float cy) {
    float E = clamp(u.emerge, 0.0, 1.2);
    float fill = smoothstep(0.0, 0.85, E);
    float over = max(E - 1.0, 0.0);
    depth = mix(5.0 / SCALE, 30.0, smoothstep(0.10, 1.0, E)) + 20.0 * over;
    ry = mix(8.0 / SCALE, 34.0, fill);
    cy = YBAR - (depth - ry) * PXR;
}
)";

// mapDrop measures where the body is a unit sphere and scales by the vertical radius, so its
// result is negative inside but only roughly a distance; the marches therefore take part steps. A
// positive wave is subtracted and swells the body. The greatest sums, in product pixels, are 0.8 *
// 0.55 = 0.44 for lv, 1.1 * 1.6 + 2.3 = 4.06 for lvF and 1.4 for recog; dropRayNear holds the same
// numbers and must grow with them.
constexpr std::string_view dropGeometryText = R"(
// The body before its trembles: its centre, moved by the voice, its radii, and how much the voice
// moves it.
void dropBody(out vec3 cc, out vec3 rB, out float act) {
    float t = u.time;
    float E = clamp(u.emerge, 0.0, 1.2);
    float fill = smoothstep(0.0, 0.85, E);
    float depth, ry, cy;
    dropFrame(depth, ry, cy);
    act = smoothstep(0.15, 0.75, E);
    cc = vec3(0.0, cy, 0.0);
    cc.x += 1.4 * PXR * u.lvF * act * sin(9.7 * t + 1.7 * sin(6.3 * t));
    cc.y -= 1.0 * PXR * u.lvF * act * (0.5 + 0.5 * sin(11.3 * t));
    rB = vec3(mix(48.0 / SCALE, 52.0, fill), ry, mix(24.0 / SCALE, 42.0, fill)) * PXR;
    rB.x *= 1.0 - 0.42 * u.str;
    rB.z *= 1.0 - 0.25 * u.str;
    rB.y *= 1.0 + 0.50 * u.str;
}
// What every point of one frame's body shares, computed once before the pixel's marches (which ask
// for up to 180 points).
vec3 dropCentre;
vec3 dropRadii;
float dropAct;
vec3 dropWaveDirection;
float dropWaveEnvelope;
void prepareDrop() {
    float t = u.time;
    dropBody(dropCentre, dropRadii, dropAct);
    dropWaveDirection = normalize(vec3(0.30 * sin(0.7 * t), -0.22, 1.0));
    dropWaveEnvelope = u.lvF * dropAct * (0.62 + 0.38 * sin(3.4 * t + 1.4 * sin(5.23 * t)));
}
// After `prepareDrop`.
float mapDrop(vec3 p) {
    float t = u.time;
    vec3 cc = dropCentre;
    vec3 rB = dropRadii;
    float act = dropAct;
    vec3 qe = (p - cc) / rB;
    float d = (length(qe) - 1.0) * rB.y;
    vec3 qn = normalize(p - cc);
    d -= (0.5 * sin(3.0 * qn.x + 3.9 * t) * sin(2.4 * qn.y - 3.1 * t) + 0.3 * sin(3.6 * qn.z + 4.3 * t)) * 0.55 * act * PXR * u.lv;
    float wv = sin(2.6 * dot(qe, vec3(2.6, 1.8, 1.2)) - 24.0 * t) + 0.6 * sin(2.2 * dot(qe, vec3(-1.4, 2.2, 2.8)) + 17.0 * t);
    d -= wv * 1.1 * PXR * u.lvF * act;
    float frnt = 0.35 + 0.65 * smoothstep(-0.6, 0.8, qe.z);
    d -= sin(7.0 * dot(qe, dropWaveDirection) - 26.0 * t) * 2.3 * PXR * dropWaveEnvelope * frnt;
    if (u.recog > 0.001) {
        d -= sin(5.0 * qe.y - 7.5 * t) * 1.4 * PXR * u.recog * act;
    }
    return d;
}
)";

// Needs a mapDrop declared before it. marchInside starts 0.012 along the ray, to leave the surface
// it enters by, and moves at least 0.008 a step, so it cannot stall. Light enters with the ratio
// 0.752 = 1 / 1.33 and leaves with 1.33; refract gives a zero vector on total internal reflection,
// which the 0.25 test catches and replaces with a reflection. shadeWater uses fwidth, which only a
// fragment stage has, hence the guard.
constexpr std::string_view dropOpticsText = R"(
vec3 normDrop(vec3 p) {
    const float e = 0.0022;
    vec3 k1 = vec3(1.0, -1.0, -1.0), k2 = vec3(-1.0, -1.0, 1.0), k3 = vec3(-1.0, 1.0, -1.0), k4 = vec3(1.0);
    return normalize(k1 * mapDrop(p + k1 * e) + k2 * mapDrop(p + k2 * e) + k3 * mapDrop(p + k3 * e) + k4 * mapDrop(p + k4 * e));
}
float marchInside(vec3 p0, vec3 dir, out vec3 exitPoint) {
    float t = 0.012;
    for (int i = 0; i < 48; ++i) {
        float d = -mapDrop(p0 + t * dir);
        if (d < 0.0012) break;
        t += max(0.7 * d, 0.008);
        if (t > 2.4) break;
    }
    exitPoint = p0 + t * dir;
    return t;
}
// The outer march from the eye inside a bounding sphere, starting no nearer than `nearest`: whether
// it hit, and the closest approach and where along the ray.
bool marchDrop(vec3 ro, vec3 rd, vec3 centre, float radius, float nearest, out float bestD, out float bestT) {
    bestD = 1e9;
    bestT = 0.0;
    vec3 oc = ro - centre;
    float b = dot(oc, rd);
    float h = b * b - (dot(oc, oc) - radius * radius);
    if (h < 0.0) return false;
    float far = -b + sqrt(h);
    float t = max(-b - sqrt(h), nearest);
    bestT = t;
    for (int i = 0; i < 120; ++i) {
        if (t > far) break;
        float d = mapDrop(ro + rd * t);
        if (d < bestD) { bestD = d; bestT = t; }
        if (d < 0.0009) return true;
        t += d * mix(0.34, 0.65, smoothstep(0.04, 0.40, d));
    }
    return false;
}
#ifdef MARLET_FRAGMENT
vec3 shadeWater(vec3 pos, vec3 n, vec3 rd) {
    float t = u.time;
    float cloud = clamp(u.cloud, 0.0, 1.0);
    vec3 key = mix(WARM, vec3(0.38, 0.82, 1.00), 0.86 * cloud);
    vec3 cyan = vec3(0.18, 0.72, 1.00);
    vec3 violet = vec3(0.60, 0.36, 1.00);
    float ndv = clamp(dot(n, -rd), 0.0, 1.0);
    float fres = 0.02 + 0.98 * pow(1.0 - ndv, 5.0);
    vec3 refl = envScene(reflect(rd, n));
    vec3 r1 = refract(rd, n, 0.752);
    vec3 exitPoint;
    float L = marchInside(pos, r1, exitPoint);
    vec3 m = -normDrop(exitPoint);
    vec3 rt = refract(r1, m, 1.33);
    if (dot(rt, rt) < 0.25) rt = reflect(r1, m);
    vec3 trans = envScene(rt) * exp(-L * ABSORB) * 0.85 + lin(key) * pow(max(dot(rt, LW), 0.0), 260.0) * 2.2;
    vec3 rf = reflect(rd, n);
    vec3 Ls = normalize(vec3(0.45 + 0.05 * sin(0.19 * t), 0.55 + 0.04 * sin(0.16 * t + 0.7), 0.72));
    float srf = max(dot(rf, Ls), 0.0);
    vec3 GD = normalize(vec3(-0.62 + 0.09 * sin(0.31 * t), -0.66 + 0.06 * sin(0.23 * t + 1.0), 0.42 + 0.07 * cos(0.27 * t)));
    float gl = pow(max(dot(n, GD), 0.0), 160.0);
    float floorBand = smoothstep(0.25, 0.55, -rf.y) * pow(1.0 - ndv, 2.2);
    vec3 col = refl * fres + trans * (1.0 - fres) + lin(vec3(0.93, 0.96, 1.00)) * (pow(srf, 300.0) * 2.4 + pow(srf, 60.0) * 0.5)
             + lin(key) * gl * 2.2 + lin(vec3(0.62, 0.63, 0.66)) * floorBand * 0.40;
    vec3 LsLow = normalize(vec3(0.25, -0.85, -0.47));
    float srl = max(dot(rf, LsLow), 0.0);
    float fillS = smoothstep(0.0, 0.85, clamp(u.emerge, 0.0, 1.2));
    col += lin(vec3(0.92, 0.95, 1.00)) * (pow(srl, 300.0) * 1.7 * mix(0.35, 1.0, fillS) + pow(srl, 55.0) * 0.18);
    float wA = max(1.5 * fwidth(ndv), 1e-5);
    float rim = sstep(0.085 + wA, 0.085 - wA, ndv) * sstep(0.028 - wA, 0.028 + wA, ndv);
    col += lin(vec3(0.88, 0.90, 0.95)) * rim * (0.25 + 0.75 * sstep(0.2, -0.6, n.y)) * 0.9 * mix(0.2, 1.0, fillS);
    col += vec3(pow(srl, 1400.0) * 2.5 * mix(0.3, 1.0, fillS));
    col += lin(key) * pow(max(dot(n, GD), 0.0), 700.0) * 2.5 * mix(0.3, 1.0, fillS);
    float i = 0.5 + 0.5 * sin(22.0 * pos.x + 17.0 * pos.y + 4.0 * n.x - t * (1.15 + 1.35 * u.lvF));
    col += lin(mix(violet, cyan, i)) * cloud * pow(1.0 - ndv, 2.1) * (0.11 + 0.20 * u.lvF + 0.045 * u.recog);
    if (u.recog > 0.001) {
        float depth, ry, cy;
        dropFrame(depth, ry, cy);
        float tt = fract(0.62 * u.recT);
        float y = mix(cy - (ry + 6.0) * PXR, TOP - 26.0 * PXR, tt);
        float strength = smoothstep(0.0, 0.10, tt) * u.recog;
        vec3 Lp = vec3(6.0 * PXR * sin(1.7 * t), y, 4.0 * PXR);
        vec3 ab = exitPoint - pos;
        float h = clamp(dot(Lp - pos, ab) / max(dot(ab, ab), 1e-8), 0.0, 1.0);
        float d = length(Lp - pos - ab * h);
        col += lin(key) * exp(-pow(d / (9.0 * PXR), 2.0)) * strength * 1.6;
    }
    return col;
}
#endif
)";

// dropFragment undoes the placement step by step: output anchor, rotation, content scale, mirror.
// The ray (uv, -21.5) from z = 30 meets z = 0 after 30 / 21.5 = 1.3953 lengths, which cancels the
// division of world by 1.3953. At scale 2 a pixel is w = 0.0063 wide, so a miss closer than 1.6 *
// w = 0.0101 still gets a soft edge. prepareDrop must run before marchDrop, since mapDrop reads
// the globals it sets. The returned colour is premultiplied by coverage.
constexpr std::string_view dropFunctionsText = R"(
vec4 dropVertex(int vertexIndex) { return fullScreenTriangle(vertexIndex); }
#ifdef MARLET_FRAGMENT
// Whether a ray comes within `width` of the surface somewhere: the trembles move the surface by at
// most their amplitudes' sum, so a ray that misses the body grown by that sum and the width never
// does. One hundredth over, for rounding.
bool dropRayNear(vec3 ro, vec3 rd, float width) {
#ifdef MARLET_NO_BOUNDS
    return true;
#else
    vec3 cc, rB;
    float act;
    dropBody(cc, rB, act);
    float tremble = PXR * act * (0.44 * abs(u.lv) + 4.06 * abs(u.lvF) + (u.recog > 0.001 ? 1.4 * abs(u.recog) : 0.0));
    float k = 1.01 * (1.0 + (tremble + width) / rB.y);
    vec3 o = (ro - cc) / rB;
    vec3 d = rd / rB;
    float b = dot(o, d);
    float c = dot(o, o) - k * k;
    return c <= 0.0 || (b < 0.0 && b * b - dot(d, d) * c >= 0.0);
#endif
}
vec4 dropFragment(vec2 pixel) {
    vec2 outPoint = pixel / u.scale;
    vec2 rel = outPoint - vec2(u.outputAnchorX, u.outputAnchorY);
    vec2 src = vec2(u.rotationCos * rel.x + u.rotationSin * rel.y, -u.rotationSin * rel.x + u.rotationCos * rel.y);
    src.x /= max(u.contentScaleX, 0.001);
    src.y /= max(u.contentScaleY, 0.001);
    src.x *= u.mirrorX;
    vec2 pt = vec2(u.sourceAnchorX, u.yTop) + src;
    vec2 world = vec2((pt.x - u.sourceAnchorX) * PXS, YBAR + (u.yTop - pt.y) * PXS);
    vec2 uv = world / 1.3953;
    vec3 ro = vec3(0.0, 0.0, 30.0);
    vec3 rd = normalize(vec3(uv, -21.5));
    float w = PXS / u.scale;
    // Quads are passed by whole, so that the shading's derivatives stay those of four shaded pixels.
    float near = dropRayNear(ro, rd, max(1.6 * w, 0.0009)) ? 1.0 : 0.0;
    float rowNear = max(near, abs(dFdxFine(near)));
    if (max(rowNear, abs(dFdyFine(rowNear))) == 0.0) return vec4(0.0);
    prepareDrop();
    float bestD, bestT;
    bool hit = marchDrop(ro, rd, vec3(0.0, YBAR - 20.0 * PXR, 0.0), 110.0 * PXR + 0.15, 0.8, bestD, bestT);
    float coverage = hit ? 1.0 : (bestD < 1.6 * w ? 1.0 - smoothstep(0.0, 1.6 * w, bestD) : 0.0);
    if (coverage <= 0.0) return vec4(0.0);
    vec3 p = ro + rd * bestT;
    vec3 col = shadeWater(p, normDrop(p), rd);
    col = sqrt(aces(1.30 * col));
    return vec4(col * coverage, coverage);
}
#endif
)";

std::string spliced(std::string_view text) {
    std::string out(text);
    auto put = [&](std::string_view name, double value) {
        // Each search starts again from the front, which comes to an end because the text from
        // decimal never contains a placeholder.
        for (auto at = out.find(name); at != std::string::npos; at = out.find(name)) {
            out.replace(at, name.size(), decimal(value));
        }
    };
    put("@PXR@", PXR);
    put("@SCALE@", SCALE);
    return out;
}

} // namespace

// Nine significant digits are enough to bring back any 32-bit float exactly, and the longest
// result, 16 characters with sign and exponent, fits the buffer. The value must be finite.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    std::string out = text;
    // 30 prints without a point and becomes 30.0, since GLSL would read the bare digits as an int;
    // 0.0182 and 1e-07 already read as floats and stay.
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// The local static is built on the first call, which the language guards against several threads
// at once, and the reference holds until the process exits.
const std::string& fullScreenTriangle() {
    static const std::string text(fullScreenTriangleText);
    return text;
}

// Only this piece has placeholders, so only it goes through spliced.
const std::string& header() {
    static const std::string text = fullScreenTriangle() + spliced(dropHeaderText);
    return text;
}

const std::string& geometry() {
    static const std::string text(dropGeometryText);
    return text;
}

const std::string& optics() {
    static const std::string text(dropOpticsText);
    return text;
}

const std::string& source() {
    // GLSL wants a function declared before its use, which fixes this order. The text has no
    // version line and does not define MARLET_FRAGMENT; whoever compiles it puts both in front,
    // the define for the fragment stage alone.
    static const std::string text =
        header() + "\n" + geometry() + "\n" + optics() + "\n" + std::string(dropFunctionsText);
    return text;
}

} // namespace marlet::DropShader
