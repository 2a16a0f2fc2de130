/*
 * Keeps a colour symbolic until resolve picks an Rgba for the scheme and accent at hand. A Color
 * holds a light and a dark value, or a flag that defers to the accent passed in; the named system
 * colours are pairs built by adaptive. Blending is linear per component, on straight alpha.
 */
#include "platform/ui/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlet::platform::ui {
namespace {

int byte(double component) {
    // Clamping first keeps the result in 0...255, so hex gets two digits per component; 0.5 gives
    // 127.5, which rounds to 128 (80 in hex).
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

} // namespace

std::string Rgba::hex() const {
    char text[12];
    // Opacity is judged after rounding: an alpha of 0.999 becomes 255 and gets the short form.
    if (byte(a) == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(r), byte(g), byte(b));
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    }
    return text;
}

Rgba mix(const Rgba& from, const Rgba& to, double t) {
    auto at = [t](double x, double y) { return x + (y - x) * t; };
    return {at(from.r, to.r), at(from.g, to.g), at(from.b, to.b), at(from.a, to.a)};
}

Color Color::adaptive(Color light, Color dark) {
    Color color;
    color.light_ = light.light_;
    color.dark_ = dark.dark_;
    return color;
}

Color Color::accent() {
    // Alpha 1 is the starting opacity factor: after opacity(0.5), an accent of alpha 0.8 resolves
    // to alpha 0.4.
    Color color(Rgba{0, 0, 0, 1});
    color.accent_ = true;
    return color;
}

Color Color::label() {
    return adaptive(gray(0, 0.85), gray(1, 0.85));
}

Color Color::secondaryLabel() {
    return adaptive(gray(0, 0.5), gray(1, 0.55));
}

Color Color::tertiaryLabel() {
    return adaptive(gray(0, 0.26), gray(1, 0.25));
}

Color Color::quaternaryLabel() {
    return adaptive(gray(0, 0.1), gray(1, 0.1));
}

Color Color::separator() {
    return adaptive(gray(0, 0.1), gray(1, 0.1));
}

Color Color::windowBackground() {
    return adaptive(hex(0xECECEC), hex(0x323232));
}

Color Color::controlBackground() {
    return adaptive(white(), hex(0x1E1E1E));
}

Color Color::systemBlue() {
    return adaptive(hex(0x007AFF), hex(0x0A84FF));
}

Color Color::systemGreen() {
    return adaptive(hex(0x28CD41), hex(0x32D74B));
}

Color Color::systemOrange() {
    return adaptive(hex(0xFF9500), hex(0xFF9F0A));
}

Color Color::systemRed() {
    return adaptive(hex(0xFF3B30), hex(0xFF453A));
}

Color Color::systemPurple() {
    return adaptive(hex(0xAF52DE), hex(0xBF5AF2));
}

Color Color::opacity(double factor) const {
    Color color = *this;
    color.light_.a *= factor;
    color.dark_.a *= factor;
    return color;
}

Rgba Color::resolve(ColorScheme scheme, const Rgba& accent) const {
    if (accent_) {
        return Rgba{accent.r, accent.g, accent.b, accent.a * light_.a};
    }
    return scheme == ColorScheme::dark ? dark_ : light_;
}

Color lerp(const Color& from, const Color& to, double t) {
    // The accent's components are known only in resolve, so they can't be mixed here: from holds
    // until t reaches 1, then to replaces it.
    if (from.accent_ || to.accent_) {
        return t < 1 ? from : to;
    }
    Color color;
    color.light_ = mix(from.light_, to.light_, t);
    color.dark_ = mix(from.dark_, to.dark_, t);
    return color;
}

} // namespace marlet::platform::ui
