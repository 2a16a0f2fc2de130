/*
 * Draws a dialog's primary button, resolving its colours through the Water it holds.
 */
#include "design/MarletDialogPrimaryButton.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::Color MarletDialogPrimaryButton::titleColor() const {
    return water.dark ? water.settingsPalette().pop : ui::Color::white();
}

ui::View MarletDialogPrimaryButton::operator()(const ui::View& label, bool pressed) const {
    // Only the fill fades to 0.85 while pressed; the label keeps its full strength.
    return label.foreground(titleColor())
        .padding(ui::EdgeInsets::horizontal(14))
        .frame(std::nullopt, height)
        .background(ui::Shape::roundedRectangle(8).fill(water.dialogAccent().opacity(pressed ? 0.85 : 1)));
}

} // namespace marlet
