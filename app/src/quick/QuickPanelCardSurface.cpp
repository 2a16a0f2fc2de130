/*
 * Draws one shape twice, as fill and 0.5-wide outline, with colours read from the current colour
 * scheme.
 */
#include "quick/QuickPanelCardSurface.hpp"

#include "design/Water.hpp"

namespace marlet {

platform::ui::View QuickPanelCardSurface::body(platform::ui::Context& context) const {
    const Water w = Water::current(context.environment().colorScheme);
    return shape.fill(w.hairline()).overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}));
}

} // namespace marlet
