/*
 * Builds one feature card: a button holding the icon, title and key line, with the switch laid
 * over it as a separate view. The label reserves an empty rectangle and reports its bounds through
 * a preference, and the overlay reads those bounds to put the switch there. Selection and hover
 * feed two animated numbers, from which the glow, border, shadow and lift are derived. `selected`
 * is passed in, so a click only calls the callbacks and the look follows when the row is given a
 * new value.
 */
#include "settings/home/V4HomeFeatureRow.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Interpolation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeFeatureIcon.hpp"
#include "settings/kit/V4Switch.hpp"

#include <string>

namespace marlet {
namespace {

// The slot's frame is measured in the space of this name and the card declares it below; both must
// use the same name, or the switch would be offset from the wrong origin.
constexpr std::string_view rowSpace = "settings-home-row";

ui::Shape card() {
    return ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous);
}

} // namespace

// In the light appearance the opacity goes from 0.13 to 0.273 and in the dark from 0.2 to 0.42,
// while the two lengths grow from 180 and 110 to 300 and 190.
V4EllipseGlow V4HomeFeatureRow::glow(ui::Color tint, double chosen, bool dark) {
    const double base = dark ? 0.2 : 0.13;
    return {tint.opacity(base * (1 + 1.1 * chosen)), 180 + 120 * chosen, 110 + 80 * chosen,
            ui::UnitPoint::topLeading(), 0.72 + 0.06 * chosen};
}

ui::View V4HomeFeatureRow::body(ui::Context& context) const {
    const ui::State<bool> hover = context.state(false);
    const double chosen = context.animated(selected ? 1.0 : 0.0, ui::Animation::easeOut(0.2));
    // Selection takes the lift back to 0 even with the pointer still inside, so a row that is
    // clicked settles into place.
    const double lift = context.animated(hover.get() && !selected ? -1.0 : 0.0, ui::Animation::easeOut(0.16));
    // Qualified because the local `tint` already hides the function of that name in its own
    // initializer.
    const ui::Color tint = marlet::tint(state.feature, p);
    const V4Text name = title(state.feature);
    const std::string raw(rawValue(state.feature));

    ui::View titleLine = ui::HStack(
        {.spacing = 10},
        {V4Font::styled(ui::Text(name), {.size = 12.5, .weight = ui::FontWeight::semibold, .lineHeight = 1.3})
             .foreground(p.ink())
             .multilineTextAlignment(ui::TextAlignment::leading)
             .fixedSize(false, true)
             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()}),
         ui::Shape::rectangle()
             .fill(ui::Color::clear())
             .frame(slotWidth, slotHeight)
             .anchorPreference<V4HomeSwitchSlot>(
                 [](const ui::GeometryProxy& g) { return std::optional(g.frame(rowSpace)); })});
    // A line longer than the row wraps as the title does rather than losing its end.
    ui::View keyLine = V4Font::styled(line.styledText(p.ink()), {.size = 11})
                           .foreground(p.sec())
                           .multilineTextAlignment(ui::TextAlignment::leading)
                           .fixedSize(false, true)
                           .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // The rectangular content shape lets the padding and the gaps between icon and texts take
    // clicks as well.
    ui::View label =
        ui::HStack({.spacing = 10}, {V4HomeFeatureIcon{std::string(symbolName(state.feature)), tint, 32, p},
                                     ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                                {std::move(titleLine), std::move(keyLine)})})
            .padding({8, 10, 8, 10})
            .frame({.minHeight = minHeight})
            .contentShape(ui::Shape::rectangle());

    // Draws nothing without a switch or before a slot is reported. The label keeps the room in
    // either case, so titles wrap at the same width in all rows.
    auto switchOver = [this, raw, name](const V4HomeSwitchSlot::Value& slot) -> ui::View {
        if (!state.hasSwitch || !slot) {
            return {};
        }
        // Holds its own copies of the callbacks, and tests each because calling an empty
        // `std::function` throws.
        auto act = [toggle = toggle, select = select] {
            if (toggle) {
                toggle();
            }
            if (select) {
                select();
            }
        };
        // The offset centres the switch in the slot; the unbounded frame aligned to the top
        // leading corner makes that offset count from the card's corner.
        return ui::View(V4Switch{state.on, state.switchDisabled, p, act})
            .frame(slotWidth, slotHeight)
            .accessibilityLabel(name.resolved())
            .accessibilityValue(state.on ? V4Text::localized("On") : V4Text::localized("Off"))
            .accessibilityIdentifier("settings-home-switch-" + raw)
            .offset(slot->minX() + (slot->size.width - slotWidth) / 2,
                    slot->minY() + (slot->size.height - slotHeight) / 2)
            .frame({.maxWidth = ui::infinity,
                    .maxHeight = ui::infinity,
                    .alignment = ui::Alignment::topLeading()});
    };

    ui::View glowing = glow(tint, chosen, p.dark);
    const MarletSettingsPalette& look = p.settings();
    // The border lies above the switch, so it must let clicks through. The lift comes after the
    // shadows so that card, switch and shadows move together.
    return ui::Button(std::move(label), select)
        .accessibilityLabel(name.resolved())
        .accessibilityValue(line.filled())
        .accessibilitySelected(selected)
        .accessibilityIdentifier("settings-home-feature-" + raw)
        .coordinateSpace(std::string(rowSpace))
        .overlayPreferenceValue<V4HomeSwitchSlot>(switchOver)
        .background(ui::ZStack({card().fill(p.group()), std::move(glowing)}).clipShape(card()))
        .overlay(card()
                     .strokeBorder(ui::interpolate(look.cardEdge, tint, chosen), {.lineWidth = 0.5 + chosen})
                     .allowsHitTesting(false))
        .shadow(tint.opacity(0.26 * chosen), 11)
        .shadow(look.cardShadow, p.dark ? 14 : 12, 0, p.dark ? 10 : 8)
        .shadow(look.cardFineShadow, 1, 0, 1)
        .offset(0, lift)
        .onHover([hover](bool inside) { hover.set(inside); });
}

} // namespace marlet
