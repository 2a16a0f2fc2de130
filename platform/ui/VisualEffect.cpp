/*
 * Turns a material into a rectangle filled with one translucent colour that follows the colour
 * scheme; popover and menu share the same fill.
 */
#include "platform/ui/VisualEffect.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet::platform::ui {
namespace {

Color fillOf(Material material) {
    switch (material) {
    case Material::windowBackground:
        return Color::adaptive(Color::hex(0xECECEC, 0.96), Color::hex(0x2A2A2A, 0.96));
    case Material::popover:
    case Material::menu:
        return Color::adaptive(Color::hex(0xF6F6F6, 0.9), Color::hex(0x282828, 0.9));
    case Material::sidebar:
        return Color::adaptive(Color::hex(0xE8E8E8, 0.8), Color::hex(0x1E1E1E, 0.8));
    case Material::hudWindow:
        return Color::adaptive(Color::hex(0x202020, 0.85), Color::hex(0x141414, 0.85));
    case Material::headerView:
        return Color::adaptive(Color::hex(0xF2F2F2, 0.92), Color::hex(0x303030, 0.92));
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new material lacks a case.
    return Color::clear();
}

} // namespace

View VisualEffect(Material material) {
    return Shape::rectangle().fill(fillOf(material));
}

} // namespace marlet::platform::ui
