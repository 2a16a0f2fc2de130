/*
 * Computes the mote's alpha pixel by pixel from a formula, multiplies a tint into it and keeps the
 * finished bitmaps in function-local statics. A failure is kept too: a null from the first call is
 * what later calls get. warm asks for image first, so without the white picture there is no warm
 * one.
 */
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "design/Smoothstep.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlet::SolarMoteSprite {
namespace {

namespace ui = platform::ui;

// Premultiplied pixels of the shape filled with one colour.
std::shared_ptr<const ui::Bitmap> tinted(double red, double green, double blue) {
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(side) * side * 4);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const double a = alphaAt(column, row);
            std::uint8_t* px = &bgra[(static_cast<std::size_t>(row) * side + column) * 4];
            // Blue comes first. The tint must stay within 0…1 so that no channel exceeds alpha;
            // the warm tint at alpha 255 stores 97, 201, 255.
            px[0] = static_cast<std::uint8_t>(std::lround(blue * a));
            px[1] = static_cast<std::uint8_t>(std::lround(green * a));
            px[2] = static_cast<std::uint8_t>(std::lround(red * a));
            px[3] = static_cast<std::uint8_t>(a);
        }
    }
    std::optional<ui::Bitmap> made = ui::Bitmap::fromPremultipliedBgra(side, side, bgra);
    return made ? std::make_shared<const ui::Bitmap>(std::move(*made)) : nullptr;
}

} // namespace

std::uint8_t alphaAt(int column, int row) {
    const double x = ((column + 0.5) / side) * 2 - 1;
    const double y = ((row + 0.5) / side) * 2 - 1;
    const double r = std::hypot(x, y);
    // How far along the segment from the centre to (-0.14, -0.07) the pixel's nearest point lies;
    // 0.0245 is the segment's squared length, and s is the distance to that point.
    const double q = std::clamp((-0.14 * x - 0.07 * y) / 0.0245, 0.0, 1.0);
    const double s = std::hypot(x + 0.14 * q, y + 0.07 * q);
    const double k1 =
        0.88 + 0.085 * std::sin(1.09 * y + 1.73 * x + 13.69) + 0.045 * std::sin(1.87 * y - 2.31 * x + 7.03);
    const double k2 = 0.92 + 0.08 * std::sin(1.13 * x - 1.61 * y + 10.73);
    const double core = std::exp(-std::pow(r / std::max(0.3732424124957333 * k1, 0.18), 1.58));
    const double tail = std::exp(-std::pow(s / std::max(0.19265055210831922 * k2, 0.18), 1.48));
    const double halo = std::exp(-std::pow(r / 1.0264166343632666, 2));
    // Full up to 0.64 from the centre and gone by 0.96; a corner pixel, at 0.986, is past the
    // ramp.
    const double edge = 1 - smoothstep((std::max(std::abs(x), std::abs(y)) - 0.64) / 0.32);
    // The three weights add up to 1.32, so the sum is capped before it is scaled to a byte.
    return static_cast<std::uint8_t>(
        std::round(255 * std::min(0.86 * core + 0.24 * tail + 0.22 * halo, 1.0) * edge));
}

std::shared_ptr<const ui::Bitmap> image() {
    static const std::shared_ptr<const ui::Bitmap> made = tinted(1, 1, 1);
    return made;
}

std::shared_ptr<const ui::Bitmap> warm() {
    static const std::shared_ptr<const ui::Bitmap> made = image() ? tinted(1, 0.79, 0.38) : nullptr;
    return made;
}

} // namespace marlet::SolarMoteSprite
