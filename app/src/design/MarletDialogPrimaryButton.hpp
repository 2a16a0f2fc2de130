#pragma once

#include "design/Water.hpp"
#include "platform/ui/Button.hpp"

namespace marlet {

// The button style of a dialog's primary answer (and of the return-offer plate's main button): the
// label on the dialog accent, 14 points in from the sides, exactly `height` high.
struct MarletDialogPrimaryButton {
    Water water;
    double height = 30;

    ui::View operator()(const ui::View& label, bool pressed) const;
    // The title colour: the dialog's background in the dark, white in the light.
    ui::Color titleColor() const;
};

} // namespace marlet
