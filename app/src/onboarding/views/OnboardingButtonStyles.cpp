/*
 * Draws the two button surfaces that the styles' call operators build from a label and a pressed
 * flag. Both keep hovering in their own view state while pressed comes from outside, so the two
 * effects add up: hovering strengthens the colours and pressing fades the whole button.
 */
#include "onboarding/views/OnboardingButtonStyles.hpp"

#include "onboarding/views/OnboardingFont.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View OnboardingQuietButtonStyle::Surface::body(ui::Context& context) const {
    ui::State<bool> hovered = context.state(false);
    const bool over = hovered.get();
    // Hovering raises the fill from 0.07 to 0.13 on dark and from 0.045 to 0.09 on light.
    const double fill = over ? (w.dark ? 0.13 : 0.09) : (w.dark ? 0.07 : 0.045);
    // The same shape gives the fill, the outline and the hit area, so the button reacts exactly
    // where it is drawn.
    const ui::Shape capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
    return label.font(OnboardingFont::label())
        .foreground(w.ink().opacity(over ? 1 : 0.82))
        .padding(ui::EdgeInsets::horizontal(16))
        .frame(std::nullopt, 36)
        .background(capsule.fill(w.ink().opacity(fill)))
        .overlay(capsule.stroke(w.ink().opacity(w.dark ? 0.22 : 0.18), {.lineWidth = 0.9, .miterLimit = 10}))
        .contentShape(capsule)
        .opacity(pressed ? 0.7 : 1)
        .onHover([hovered](bool inside) { hovered.set(inside); });
}

ui::View OnboardingLinkButtonStyle::Surface::body(ui::Context& context) const {
    ui::State<bool> hovered = context.state(false);
    // The underline runs along the bottom of the label's line, under its descenders.
    ui::View underline =
        ui::Shape::rectangle().fill(tone.opacity(hovered.get() ? 0.95 : 0.45)).frame(std::nullopt, 1);
    // As an overlay the underline adds no height to the label, and the rectangular content shape
    // lets the gaps between letters take the pointer too.
    return label.font(OnboardingFont::caption())
        .foreground(tone)
        .overlay(underline, ui::Alignment::bottom())
        .contentShape(ui::Shape::rectangle())
        .opacity(pressed ? 0.6 : 1)
        .onHover([hovered](bool inside) { hovered.set(inside); });
}

} // namespace marlet
