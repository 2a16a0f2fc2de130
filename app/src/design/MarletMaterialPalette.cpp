/*
 * Supplies the app's colour palettes and keeps the current one in step with the stored settings. A
 * palette is either the fixed water one or a night variant, made by recolouring the dark half of
 * water from a seed and three tuning values. The current palette is loaded on first use into state
 * shared across the platform. After `observeDefaults` has been called, a change of the defaults
 * leads to `refresh`, which compares a text signature of the appearance settings and reloads only
 * when it differs.
 */
#include "design/MarletMaterialPalette.hpp"

#include "common/Log.hpp"
#include "design/MarletSheetStyle.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace marlet {
namespace {

using ui::Color;

MarletMaterialPalette makeWater() {
    using Appearance = MarletMaterialPalette::Appearance;
    Appearance light{
        .body = {Color::rgb(0.988, 0.992, 0.996), Color::rgb(0.925, 0.965, 0.969),
                 Color::rgb(0.878, 0.941, 0.945)},
        .sky = Color::rgb(0.478, 0.612, 0.792),
        .skyPower = 0.26,
        .accent = Color::rgb(0.059, 0.561, 0.533),
        .controlTint = Color::hex(0x0C2530),
        .recoveryLink = Color::hex(0x087E79),
        .card = Color::white(),
        .iconFill = Color::white(),
        .iconEdge = Color::hex(0x183842),
        .unified = false,
    };
    Appearance dark{
        .body = {Color::rgb(0.016, 0.024, 0.051), Color::rgb(0.027, 0.067, 0.094),
                 Color::rgb(0.039, 0.098, 0.122)},
        .sky = Color::rgb(0.18, 0.294, 0.522),
        .skyPower = 0.55,
        .accent = Color::rgb(0.435, 0.835, 0.816),
        .controlTint = Color::hex(0xC4E4F0),
        .recoveryLink = Color::hex(0x69D9D2),
        .card = Color::hex(0x071118),
        .iconFill = Color::hex(0x16232B),
        .iconEdge = Color::hex(0xAAD2E1),
        .unified = false,
    };
    return {
        .light = light,
        .dark = dark,
        .brand = {Color::hex(0x6FD5D0), Color::hex(0x7A9CCA), Color::rgb(1, 0.58, 0.2)},
        .warm = Color::rgb(1, 0.58, 0.2),
        .primaryBody = {Color::hex(0x14232E), Color::hex(0x0B1824)},
        .primarySky = Color::hex(0x2E4B85),
        .primaryInk = Color::white(),
        .primaryEdge = Color::rgb(0.769, 0.894, 0.941),
        .settingsLight = MarletSettingsPalette::standard(false),
        .settingsDark = MarletSettingsPalette::standard(true),
        .flatCompactMenus = false,
    };
}

// Zero in all three leaves a seed's colours as they are. `hue` is in degrees; the other two are
// relative, so a lift of 0.5 multiplies the brightness by 1.5.
struct Tuning {
    double hue = 0;
    double lift = 0;
    double saturation = 0;
};

// A missing, infinite or NaN value becomes 0, not the nearest limit. The finite check has to come
// first, because clamping does not remove a NaN.
double finiteClamped(std::optional<double> value, double low, double high) {
    double v = value.value_or(0);
    return std::isfinite(v) ? std::clamp(v, low, high) : 0;
}

Tuning storedTuning(const platform::Defaults& defaults) {
    return {finiteClamped(defaults.doubleValue("colorwayNightHue"), -180, 180),
            finiteClamped(defaults.doubleValue("colorwayNightLift"), -0.5, 1.5),
            finiteClamped(defaults.doubleValue("colorwayNightSaturation"), -1, 1)};
}

// The shortest text that reads back as the same double, whole numbers with ".0".
std::string decimal(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    std::string out(text, end);
    // 12 becomes "12.0" and 0.5 stays as it is. Looking for "e" and "n" as well leaves forms such
    // as "1e-05", "inf" and "nan" without a suffix.
    if (out.find_first_of(".en") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// The one shared appearance state. `signature` describes the settings last applied and is empty
// until `refresh` or `observeDefaults` sets it; a set `observer` means that the defaults are being
// watched.
struct Current {
    std::once_flag once;
    MarletMaterialPalette palette;
    std::string signature;
    platform::NotificationCenter::Token observer;
};

// Goes through call_once so that a reader gets a loaded palette even before any refresh; later
// calls return the same object.
Current& paletteState() {
    Current& current = platform::Platform::current().shared<Current>();
    std::call_once(current.once,
                   [&] { current.palette = MarletMaterialPalette::load(platform::Defaults::standard()); });
    return current;
}

} // namespace

const MarletMaterialPalette::NightSeed MarletMaterialPalette::NightSeed::site{
    {0x0C161A, 0x101C20, 0x172B30}, 0x1E2D32, 0x90D9D4, 0x5AA8A3, 0x468F8B, 0x50AAA5, 0x438185};
const MarletMaterialPalette::NightSeed MarletMaterialPalette::NightSeed::teal{
    {0x03090B, 0x06151A, 0x082026}, 0x0F2228, 0x69D9D2, 0x30A8A1, 0x1F8F89, 0x1FAAA3, 0x1F7F85};
const MarletMaterialPalette::NightSeed MarletMaterialPalette::NightSeed::cyan{
    {0x03070C, 0x06121B, 0x081B28}, 0x0F1F2B, 0x5CC8E8, 0x2B9CC0, 0x1B82A6, 0x1793BD, 0x1F6F95};

// Built on the first call and shared from then on; `night` copies it before changing anything.
const MarletMaterialPalette& MarletMaterialPalette::water() {
    static const MarletMaterialPalette palette = makeWater();
    return palette;
}

// Shifts a colour in hue, saturation and brightness by way of HSV. Pure green turned by 120
// degrees has h = 2, so 240 degrees and sector 4, and comes out as pure blue.
ui::Color MarletMaterialPalette::nightTone(std::uint32_t hex, double hue, double lift, double saturation) {
    double r = ((hex >> 16) & 0xFF) / 255.0;
    double g = ((hex >> 8) & 0xFF) / 255.0;
    double b = (hex & 0xFF) / 255.0;
    // Untuned colours skip the conversion, so rounding on the way to HSV and back cannot alter
    // them.
    if (hue == 0 && lift == 0 && saturation == 0) {
        return Color::rgb(r, g, b);
    }
    double v = std::max({r, g, b});
    double c = v - std::min({r, g, b});
    double h = 0;
    // A grey has no hue and would divide by zero here; it keeps h = 0, and with its saturation of
    // 0 only the lift affects it.
    if (c > 0) {
        if (v == r) {
            h = std::fmod((g - b) / c, 6);
        } else if (v == g) {
            h = (b - r) / c + 2;
        } else {
            h = (r - g) / c + 4;
        }
    }
    double degrees = std::fmod(h * 60 + hue, 360);
    // fmod keeps the sign of its input, so a red turned by -30 arrives as -30 and has to become
    // 330 before the sector is taken.
    if (degrees < 0) {
        degrees += 360;
    }
    double p = degrees / 60;
    double s = v == 0 ? 0 : c / v;
    // Saturation and brightness are scaled, not shifted, then capped at 1: a lift of 1 takes a
    // brightness of 0.1 to 0.2, but 0.7 only to 1.
    double s2 = std::clamp((saturation + 1) * s, 0.0, 1.0);
    double v2 = std::min((lift + 1) * v, 1.0);
    double c2 = v2 * s2;
    double m = v2 - c2;
    double x = c2 * (1 - std::abs(std::fmod(p, 2) - 1));
    double r2, g2, b2;
    switch (static_cast<int>(p)) {
    case 0:
        r2 = c2, g2 = x, b2 = 0;
        break;
    case 1:
        r2 = x, g2 = c2, b2 = 0;
        break;
    case 2:
        r2 = 0, g2 = c2, b2 = x;
        break;
    case 3:
        r2 = 0, g2 = x, b2 = c2;
        break;
    case 4:
        r2 = x, g2 = 0, b2 = c2;
        break;
    // Covers sector 5. A tiny negative angle that rounds up to a full 360 also lands here, with x
    // = 0, and gives the same red as angle 0.
    default:
        r2 = c2, g2 = 0, b2 = x;
        break;
    }
    return Color::rgb(r2 + m, g2 + m, b2 + m);
}

// Replaces only dark colours and the flat menu flag. The light half, the brand colours and the
// dark values not assigned here stay those of water.
MarletMaterialPalette MarletMaterialPalette::night(const NightSeed& seed, double hue, double lift,
                                                   double saturation) {
    auto tuned = [&](std::uint32_t hex) { return nightTone(hex, hue, lift, saturation); };
    // Accents and glows follow hue and saturation but not lift, so raising the lift brightens the
    // backgrounds and the sheet and leaves these at their own brightness.
    auto unlifted = [&](std::uint32_t hex) { return nightTone(hex, hue, 0, saturation); };
    MarletMaterialPalette palette = water();
    std::array<Color, 3> body{tuned(seed.base[0]), tuned(seed.base[1]), tuned(seed.base[2])};
    Color accent = unlifted(seed.accent);
    Color sheet = tuned(seed.sheet);
    palette.dark.body = body;
    palette.dark.sky = unlifted(seed.sky);
    palette.dark.accent = accent;
    palette.dark.recoveryLink = accent;
    // The card takes the middle body colour and the icon fill the sheet colour, so both move with
    // the tuning.
    palette.dark.card = body[1];
    palette.dark.iconFill = sheet;
    palette.dark.unified = true;
    MarletSettingsPalette& settings = palette.settingsDark;
    settings.acc = accent;
    settings.acc2 = unlifted(seed.accentDeep);
    settings.sel = accent.opacity(0.14);
    settings.pop = sheet;
    settings.navOn = accent.opacity(0.13);
    settings.pri = unlifted(seed.primary);
    settings.mark = unlifted(seed.mark);
    settings.body = body;
    settings.tealGlow = accent.opacity(0.08);
    settings.skyGlow = unlifted(seed.primary).opacity(0.5);
    settings.warmGlow = Color::clear();
    palette.flatCompactMenus = true;
    return palette;
}

MarletMaterialPalette MarletMaterialPalette::load(const platform::Defaults& defaults) {
    auto colorway = defaults.string("colorway");
    // Water ignores the stored tuning, so it has to return before that is applied.
    if (colorway == "water") {
        return water();
    }
    Tuning tuning = storedTuning(defaults);
    // A missing or unknown name falls through to the site seed.
    const NightSeed& seed = colorway == "teal"   ? NightSeed::teal
                            : colorway == "cyan" ? NightSeed::cyan
                                                 : NightSeed::site;
    return night(seed, tuning.hue, tuning.lift, tuning.saturation);
}

MarletMaterialPalette MarletMaterialPalette::current() {
    return paletteState().palette;
}

ui::Color MarletMaterialPalette::currentPrimaryEdge() {
    return paletteState().palette.primaryEdge;
}

// Joins the settings that affect the look, tuning already clamped, into one line. A stored hue of
// 200 reads "hue 180.0", just like a stored 180, so moving between the two causes no reload. The
// sheet style is included because `refresh` applies it too.
std::string MarletMaterialPalette::appearanceSignature(const platform::Defaults& defaults) {
    Tuning tuning = storedTuning(defaults);
    return defaults.string("colorway").value_or("site") + " hue " + decimal(tuning.hue) + " lift " +
           decimal(tuning.lift) + " saturation " + decimal(tuning.saturation) + " sheet " +
           std::string(MarletSheetStyles::rawValue(MarletSheetStyles::stored(defaults)));
}

void MarletMaterialPalette::refresh(const platform::Defaults& defaults) {
    Current& current = paletteState();
    std::string signature = appearanceSignature(defaults);
    // Changes to unrelated settings end here, without a reload or a log line.
    if (signature == current.signature) {
        return;
    }
    current.signature = signature;
    current.palette = load(defaults);
    MarletSheetStyles::setCurrent(MarletSheetStyles::stored(defaults));
    Log::write("appearance: color scheme " + signature);
}

// Starts watching the defaults. Calling it again does nothing while the token is held.
void MarletMaterialPalette::observeDefaults() {
    Current& current = platform::Platform::current().shared<Current>();
    if (current.observer) {
        return;
    }
    // Recorded before observing, so the first notification is compared with the settings at the
    // start and an unrelated one does not cause a reload. The palette itself is left to its first
    // reader.
    current.signature = appearanceSignature(platform::Defaults::standard());
    // The main queue is passed for delivery, so these refreshes replace the palette there. The
    // token is kept in the shared state and also serves as the check above.
    current.observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Defaults::didChangeNotification),
        [](const platform::Notification&) { refresh(platform::Defaults::standard()); }, nullptr,
        &platform::DispatchQueue::main());
}

} // namespace marlet
