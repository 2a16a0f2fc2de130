// The scenes' keycaps: the person's keys, a fixed key face, and how a key going down is drawn.
#include "common/Localization.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4Key.hpp"
#include "settings/keys/V4KeyFace.hpp"
#include "settings/scenes/V4SceneKit.hpp"

namespace marlet {
namespace {

// Where a feature has no key: a dashed outline of a modifier key's size.
ui::View missingKeyFace(const V4Palette& p) {
    // Takes its size from V4KeyFace and its corner radius from the 8 that keycap gives to Pressed,
    // so the ring of a press lies on the dashed outline.
    return ui::ZStack(
               {ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous)
                    .strokeBorder(p.ctlLine(), {.lineWidth = 1, .dash = {4, 3}}),
                V4Font::styled(ui::Text(TableText{"—", "—"}), {.size = 14, .weight = ui::FontWeight::medium})
                    .foreground(p.ter())})
        .frame(V4KeyFace::modifierWidth, V4KeyFace::height);
}

} // namespace

ui::View V4SceneKit::Pressed::apply(ui::View content) const {
    return content
        .overlay(ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous)
                     .strokeBorder(tint.opacity(amount * 0.9), {.lineWidth = 1.5}))
        .shadow(tint.opacity(amount * 0.55), 10)
        .scaleEffect(1 - 0.04 * amount, 1 - 0.04 * amount)
        .offset(0, 1.5 * amount);
}

// A binding from which no key can be made gets the dashed outline, and the press is applied to
// that too, so a scene plays the same whether or not the person has set the key.
ui::View V4SceneKit::keycap(const std::optional<ShortcutBinding>& binding, double pressed) const {
    const std::optional<V4Key> key = V4Key::make(binding);
    ui::View face = key ? ui::View(V4KeyFace{*key, p}).fixedSize() : missingKeyFace(p);
    return Pressed{pressed, tint, 8}.apply(std::move(face));
}

// For a label that is not one of the person's bindings. The size is fixed at 40 by 36 points, so a
// label has to be short.
ui::View V4SceneKit::keyFace(const InterfaceText& label, double pressed) const {
    ui::View face =
        V4Font::styled(ui::Text(label), {.size = 14, .weight = ui::FontWeight::medium, .lineHeight = 1})
            .foreground(p.dark ? ui::Color::hex(0xE9EFF1) : ui::Color::hex(0x1D2B31))
            .frame(40, 36)
            .background(V4KeyFace::cap(p.dark));
    return Pressed{pressed, tint, 8}.apply(std::move(face));
}

} // namespace marlet
