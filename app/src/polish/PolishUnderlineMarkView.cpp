/*
 * Draws one underline bar and turns a click on its panel into an undo of the mark with the same
 * id. Hovering sets a flag that body() reads to choose the bar's height and opacity.
 */
#include "polish/PolishUnderlineMarkView.hpp"

#include "common/Log.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Cursor.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "polish/PolishUnderline.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View PolishUnderlineMarkView::body(ui::Context& context) const {
    ui::State<bool> hot = context.state(false);
    const double height = hot.get() ? hotHeight : restingHeight;
    // Half the height as radius makes the ends fully round: 1 at rest, 1.5 under the pointer.
    const ui::View bar = ui::Shape::roundedRectangle(height / 2)
                             .fill(ui::Color::accent().opacity(hot.get() ? 1.0 : restingOpacity))
                             .frame(std::nullopt, height)
                             .accessibilityIdentifier("polish-underline-bar")
                             .padding({0, 0, 1, 0});
    return ui::ZStack(ui::Alignment::bottom(), {bar})
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::bottom()})
        .contentShape(ui::Shape::rectangle())
        .cursor(ui::Cursor::pointingHand)
        .onHover([hot](bool inside) { hot.set(inside); })
        .onTap([id = markID] {
            Log::write("polish/undo: click on the underline");
            // The id was copied into the handler, so the click does not depend on this view value
            // still existing.
            PolishUnderline::undo(id);
        })
        .accessibilityIdentifier("polish-underline-" + std::to_string(markID));
}

} // namespace marlet
