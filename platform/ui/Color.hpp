#pragma once

#include <cstdint>
#include <string>

namespace marlet::platform::ui {

enum class ColorScheme { light, dark };

// An sRGB colour with straight (not premultiplied) alpha, components 0...1.
struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    // "#RRGGBB", or "#RRGGBBAA" when not opaque, each component rounded to eight bits.
    std::string hex() const;
    bool operator==(const Rgba&) const = default;
};

Rgba mix(const Rgba& from, const Rgba& to, double t);

// A colour as views use it: fixed, or one value per colour scheme, or the accent colour of the view's
// environment. It is resolved where it is drawn.
class Color {
public:
    constexpr Color() = default; // clear

    static constexpr Color rgb(double r, double g, double b, double opacity = 1) {
        return Color(Rgba{r, g, b, opacity});
    }
    // From a 0xRRGGBB integer.
    static constexpr Color hex(std::uint32_t rgb, double opacity = 1) {
        return Color(
            Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, opacity});
    }
    static constexpr Color gray(double white, double opacity = 1) {
        return rgb(white, white, white, opacity);
    }
    static Color adaptive(Color light, Color dark);
    static Color accent();

    static constexpr Color clear() { return {}; }
    static constexpr Color black() { return gray(0); }
    static constexpr Color white() { return gray(1); }
    // The system's semantic colours as the stand-in paints them.
    static Color label();
    static Color secondaryLabel();
    static Color tertiaryLabel();
    static Color quaternaryLabel();
    static Color separator();
    static Color windowBackground();
    static Color controlBackground();
    static Color systemBlue();
    static Color systemGreen();
    static Color systemOrange();
    static Color systemRed();
    static Color systemPurple();

    // The colour with its opacity multiplied by `factor`.
    Color opacity(double factor) const;
    Rgba resolve(ColorScheme scheme, const Rgba& accent) const;
    bool isAccent() const { return accent_; }
    bool operator==(const Color&) const = default;

    friend Color lerp(const Color& from, const Color& to, double t);

private:
    constexpr explicit Color(Rgba both) : light_(both), dark_(both) {}

    Rgba light_{};
    Rgba dark_{};
    bool accent_ = false; // then light_.a holds the opacity factor
};

} // namespace marlet::platform::ui
