/*
 * Draws evenly spaced diagonal stripes: body() returns a canvas view that gathers the stripes into
 * one path, then strokes it once in the struct's colour, copied into the drawing closure.
 */
#include "settingswindow/stats/V4Hatch.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/Canvas.hpp"

namespace marlet {

ui::View V4Hatch::body() const {
    return ui::CanvasView([color = color](ui::Canvas& canvas, const ui::Rect& frame) {
        double width = frame.size.width;
        double height = frame.size.height;
        ui::Path lines;
        // Each stripe leans right by the full height, so the first starts one height left of the
        // frame and ends at its top left corner; starting at 0 would leave the upper left triangle
        // bare.
        for (double x = -height; x < width + height; x += step) {
            lines.moveTo({frame.minX() + x, frame.minY() + height});
            lines.lineTo({frame.minX() + x + height, frame.minY()});
        }
        canvas.stroke(lines, color, {.lineWidth = strokeWidth}, frame);
    });
}

} // namespace marlet
