/*
 * Measures the button through a clear shape in its background and keeps the result in view state.
 * The click handler reads that state when pressed, so the action gets the frame last recorded.
 */
#include "settings/V4AnchoredButton.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4AnchoredButton::body(ui::Context& context) const {
    ui::State<ui::Rect> frame = context.state(ui::Rect{});
    if (v4) {
        (void)v4->overlay.get(); // redraws with the window's overlay
    }
    return ui::Button(
               label, [action = action, frame] { action(frame.get()); }, style)
        .background(ui::Shape::rectangle()
                        .fill(ui::Color::clear())
                        .onGeometryChange(windowSpace, [frame](const ui::Rect& r) {
                            // A layout that reports the same frame writes no state.
                            if (!(frame.get() == r)) {
                                frame.set(r);
                            }
                        }));
}

} // namespace marlet
