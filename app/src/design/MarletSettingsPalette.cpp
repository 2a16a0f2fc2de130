/*
 * Holds the two literal colour tables of the settings look and hands out one of them by scheme.
 * Both are built together on the first request and then shared by reference, so later settings
 * changes do not reach them. Nothing is derived: related tokens repeat the same hex value by hand.
 */
#include "design/MarletSettingsPalette.hpp"

namespace marlet {
namespace {

using ui::Color;

// A second argument is the opacity: `line` is red 0x18, green 0x38, blue 0x42 at 9 percent, so
// what lies beneath shows through. The accent 0x1FAAA3 is written out in `acc`, `sel`, `navOn`,
// `pri`, `mark` and `tealGlow`; a new accent has to be entered in all six. The initializers must
// keep the declaration order of the struct.
MarletSettingsPalette light() {
    return {
        .ink = Color::hex(0x11242C),
        .sec = Color::hex(0x56696F),
        .ter = Color::hex(0x7B8B91),
        .acc = Color::hex(0x1FAAA3),
        .acc2 = Color::hex(0x139690),
        .warn = Color::hex(0xB76027),
        .danger = Color::hex(0xB2433F),
        .line = Color::hex(0x183842, 0.09),
        .fill = Color::hex(0x0C2530, 0.05),
        .hover = Color::hex(0x183842, 0.06),
        .sel = Color::hex(0x1FAAA3, 0.12),
        .group = Color::hex(0xFFFFFF, 0.62),
        .rail = Color::hex(0xFFFFFF, 0.34),
        .ctl = Color::hex(0xFFFFFF),
        .ctlLine = Color::hex(0x183842, 0.16),
        .pop = Color::hex(0xFFFFFF),
        .search = Color::hex(0xFFFFFF, 0.5),
        .navOn = Color::hex(0x1FAAA3, 0.14),
        .navOnInk = Color::hex(0x11242C),
        .pri = Color::hex(0x1FAAA3),
        .edits = Color::hex(0x6D85C9),
        .layout = Color::hex(0xD9924F),
        .mark = Color::hex(0x1FAAA3),
        .body = {Color::hex(0xFBFDFD), Color::hex(0xEEF6F7), Color::hex(0xE4F0F2)},
        .tealGlow = Color::hex(0x1FAAA3, 0.16),
        .skyGlow = Color::hex(0x7A9CCA, 0.32),
        .warmGlow = Color::hex(0xFF9433, 0.22),
        .cardEdge = Color::white().opacity(0.7),
        .cardShadow = Color::hex(0x10232C, 0.05),
        .cardFineShadow = Color::hex(0x10232C, 0.04),
    };
}

// Here `pri` is darker than `acc`, while the light table uses one value for both. `edits`,
// `layout` and `mark` equal their light values, so changing them for both schemes means editing
// both tables. The clear `cardFineShadow` leaves `cardShadow` as the one visible shadow.
MarletSettingsPalette dark() {
    return {
        .ink = Color::hex(0xDDE6E8),
        .sec = Color::hex(0x9AA9AE),
        .ter = Color::hex(0x768A90),
        .acc = Color::hex(0x69D9D2),
        .acc2 = Color::hex(0x30A8A1),
        .warn = Color::hex(0xE9A263),
        .danger = Color::hex(0xE08A86),
        .line = Color::hex(0xAAD2E1, 0.09),
        .fill = Color::hex(0xD2EBF5, 0.06),
        .hover = Color::hex(0x96C8D7, 0.07),
        .sel = Color::hex(0x69D9D2, 0.14),
        .group = Color::hex(0xC4E4F0, 0.06),
        .rail = Color::hex(0x040A10, 0.35),
        .ctl = Color::hex(0xD2EBF5, 0.1),
        .ctlLine = Color::hex(0xAAD2E1, 0.16),
        .pop = Color::hex(0x16232B),
        .search = Color::hex(0xFFFFFF, 0.05),
        .navOn = Color::hex(0x69D9D2, 0.13),
        .navOnInk = Color::hex(0xE6F2F2),
        .pri = Color::hex(0x1F8F89),
        .edits = Color::hex(0x6D85C9),
        .layout = Color::hex(0xD9924F),
        .mark = Color::hex(0x1FAAA3),
        .body = {Color::hex(0x06101A), Color::hex(0x0A1822), Color::hex(0x0D1E28)},
        .tealGlow = Color::hex(0x69D9D2, 0.1),
        .skyGlow = Color::hex(0x2E4B85, 0.6),
        .warmGlow = Color::hex(0xFF9433, 0.2),
        .cardEdge = Color::hex(0xAAD2E1, 0.1),
        .cardShadow = Color::black().opacity(0.25),
        .cardFineShadow = Color::clear(),
    };
}

} // namespace

const MarletSettingsPalette& MarletSettingsPalette::standard(bool isDark) {
    // Function-local statics are initialized on first use, once even with concurrent callers.
    static const MarletSettingsPalette lightPalette = light();
    static const MarletSettingsPalette darkPalette = dark();
    return isDark ? darkPalette : lightPalette;
}

} // namespace marlet
