/*
 * Composes the button's label, surface and shadows first, then wraps the result in a button and
 * adds what depends on its state: the Return shortcut, the fading and the spoken label.
 */
#include "onboarding/views/OnboardingPrimaryAction.hpp"

#include "design/F.hpp"
#include "onboarding/views/OnboardingActionSurface.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

ui::View OnboardingPrimaryAction::body(ui::Context& context) const {
    const bool dark = w.dark;
    // Shared by the surface's clip, the outline and the clickable area, so a click just outside a
    // rounded corner does not count.
    const ui::Shape shape = ui::Shape::roundedRectangle(15, ui::CornerStyle::continuous);
    const ui::Color edge = MarletMaterialPalette::currentPrimaryEdge();
    // Padding before the fixed frame leaves 178 − 28 = 150 points for the title, the 16-point gap
    // and the arrow.
    ui::View label =
        ui::HStack({.spacing = 16}, {ui::Text(title).lineLimit(1).minimumScaleFactor(titleShrink),
                                     ui::Text::verbatim(isRightToLeft(context.environment()) ? "←" : "→")
                                         .font(V4Type::avenirSemibold17())})
            .font(F::semibold14())
            .foreground(ui::Color::white())
            .padding({.leading = margin, .trailing = margin})
            .frame(width, height)
            .background(ui::View(OnboardingActionSurface{w}).clipShape(shape))
            .overlay(shape.stroke(edge.opacity(dark ? 0.36 : 0.46), {.lineWidth = 0.9}))
            .shadow(ui::Color::black().opacity(dark ? 0.42 : 0.2), 14, 0, 8)
            .shadow(w.sky().opacity(0.24), 18, 5, 7)
            .contentShape(shape);
    ui::View button = ui::Button(label, action).disabled(!enabled);
    // Return is bound only on request, so a step with several buttons can keep it for one.
    if (isDefaultAction) {
        button = button.keyboardShortcut(platform::KeyCode::returnKey);
    }
    // Naming the button by its title alone keeps the arrow out of what a screen reader speaks.
    return button.opacity(enabled ? 1 : disabledOpacity).accessibilityLabel(title.resolved());
}

} // namespace marlet
