#include "presence/DropReach.hpp"

#include "design/Smoothstep.hpp"
#include "presence/DropShader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace marlet {
namespace {

using DropShader::PXR;
using DropShader::SCALE;

// The shader's constants: points per world unit's pixel, the brow's height and the eye.
constexpr double PXS = PXR / SCALE;
constexpr double TOP = 1.3953;
constexpr double YBAR = TOP - 32 * PXR;
constexpr double eyeZ = 30;
// A point of the world plane z = 0 is where a ray through the point seen at `world` crosses it:
// `world` is the point's x and y times this over its distance from the eye along z.
constexpr double projection = 1.3953 * 21.5;
// Pixels of room for the float arithmetic of the shader, which this mirrors in double.
constexpr double slack = 2;

double smoothstep(double from, double to, double x) {
    return marlet::smoothstep((x - from) / (to - from));
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// Where on the world plane the grown body can be seen: the box around it, every corner projected
// from the eye (the body lies in the box, and the box in front of the eye).
Box seenBody(const DropUniforms& u) {
    const double E = std::clamp(static_cast<double>(u.emerge), 0.0, 1.2);
    const double fill = smoothstep(0, 0.85, E);
    const double depth = mix(5 / SCALE, 30, smoothstep(0.10, 1.0, E)) + 20 * std::max(E - 1, 0.0);
    const double ry = mix(8 / SCALE, 34, fill);
    const double cy = YBAR - (depth - ry) * PXR;
    const double act = smoothstep(0.15, 0.75, E);
    const double str = u.str;
    const std::array<double, 3> radii{std::abs(mix(48 / SCALE, 52, fill) * PXR * (1 - 0.42 * str)),
                                      std::abs(ry * PXR * (1 + 0.50 * str)),
                                      std::abs(mix(24 / SCALE, 42, fill) * PXR * (1 - 0.25 * str))};
    const double tremble =
        PXR * act *
        (0.44 * std::abs(u.lv) + 4.06 * std::abs(u.lvF) + (u.recog > 0.001f ? 1.4 * std::abs(u.recog) : 0.0));
    const double width = std::max(1.6 * PXS / u.scale, 0.0009);
    const double grown = 1.01 * (1 + (tremble + width) / radii[1]);
    // The voice sways the centre by at most these.
    const double swayX = 1.4 * PXR * std::abs(u.lvF) * act;
    const double swayY = 1.0 * PXR * std::abs(u.lvF) * act;
    const double halfX = grown * radii[0] + swayX;
    const double halfY = grown * radii[1] + swayY;
    const double halfZ = grown * radii[2];
    Box seen;
    for (double x : {-halfX, halfX}) {
        for (double y : {cy - halfY, cy + halfY}) {
            for (double z : {-halfZ, halfZ}) {
                const double onPlane = projection / (eyeZ - z);
                seen.add(x * onPlane, y * onPlane);
            }
        }
    }
    return seen;
}

// The pixel whose ray the shader sends through `world`: its map from pixels to the world plane,
// undone.
std::array<double, 2> pixelOf(const DropUniforms& u, double worldX, double worldY) {
    double srcX = worldX / PXS / u.mirrorX;
    double srcY = (YBAR - worldY) / PXS;
    srcX *= std::max(static_cast<double>(u.contentScaleX), 0.001);
    srcY *= std::max(static_cast<double>(u.contentScaleY), 0.001);
    const double relX = u.rotationCos * srcX - u.rotationSin * srcY;
    const double relY = u.rotationSin * srcX + u.rotationCos * srcY;
    return {(relX + u.outputAnchorX) * u.scale, (relY + u.outputAnchorY) * u.scale};
}

// Outward to whole quads: GL pairs columns from the left edge and rows from the bottom one.
int evenBelow(double value) {
    return 2 * static_cast<int>(std::floor(value / 2));
}

int evenAbove(double value) {
    return 2 * static_cast<int>(std::ceil(value / 2));
}

} // namespace

platform::gpu::ScissorRect dropReach(const DropUniforms& uniforms, int width, int height) {
    const Box seen = seenBody(uniforms);
    Box pixels;
    for (double x : {seen.minX, seen.maxX}) {
        for (double y : {seen.minY, seen.maxY}) {
            const auto [px, py] = pixelOf(uniforms, x, y);
            pixels.add(px, py);
        }
    }
    const int left = std::clamp(evenBelow(pixels.minX - slack), 0, width);
    const int right = std::clamp(evenAbove(pixels.maxX + slack), left, width);
    const int fromBottom = std::clamp(evenBelow(height - pixels.maxY - slack), 0, height);
    const int toBottom = std::clamp(evenAbove(height - pixels.minY + slack), fromBottom, height);
    return {left, height - toBottom, right - left, toBottom - fromBottom};
}

} // namespace marlet
