/*
 * Builds the quick panel's small glyphs as scaled paths and turns them into views. The two line
 * glyphs share one stroking helper, while the record glyph stacks a faint ring under a filled
 * mark.
 */
#include "quick/QuickPanelGlyphs.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

using platform::ui::Path;
using platform::ui::Shape;
using platform::ui::View;

platform::ui::StrokeStyle glyphStroke(double width) {
    return {width, platform::ui::LineCap::round, platform::ui::LineJoin::round, 10};
}

View strokedGlyph(Path path, platform::Size size, platform::ui::Color color, double width) {
    return Shape::path(std::move(path)).stroke(color, glyphStroke(width)).frame(size.width, size.height);
}

// A square of `side` centred in the glyph.
platform::Rect centredIn(platform::Size glyph, double side) {
    // A side of 8 in a 16 by 16 glyph starts at (4, 4).
    return {{(glyph.width - side) / 2, (glyph.height - side) / 2}, {side, side}};
}

} // namespace

Path PanelCollapseCaret::path() const {
    const double s = scale;
    // Half the line width is the inset that keeps the round caps within the frame. At scale 1 it
    // is 0.8, so the chevron runs from (0.8, 5.2) over (5.5, 0.8) to (10.2, 5.2).
    const double h = lineWidth() / 2;
    Path path;
    path.moveTo({h, 6 * s - h});
    path.lineTo({5.5 * s, h});
    path.lineTo({11 * s - h, 6 * s - h});
    return path;
}

View PanelCollapseCaret::view() const {
    return strokedGlyph(path(), size(), quickPanelSilver, lineWidth());
}

Path InsertAtCursorGlyph::path() const {
    const double s = scale;
    const double h = lineWidth() / 2;
    // At scale 1 the caret stands at x 14 and the arrow's tip at x 10, leaving a gap of 4. The
    // caret's end bars run from 11.8 to 16.2 within the width of 17.
    const double caret = 14 * s;
    const double middle = 6.5 * s;
    Path path;
    path.moveTo({h, middle});
    path.lineTo({caret - 4 * s, middle});
    path.moveTo({caret - 7.2 * s, middle - 3.2 * s});
    path.lineTo({caret - 4 * s, middle});
    path.lineTo({caret - 7.2 * s, middle + 3.2 * s});
    path.moveTo({caret, h});
    path.lineTo({caret, 13 * s - h});
    path.moveTo({caret - 2.2 * s, h});
    path.lineTo({caret + 2.2 * s, h});
    path.moveTo({caret - 2.2 * s, 13 * s - h});
    path.lineTo({caret + 2.2 * s, 13 * s - h});
    return path;
}

View InsertAtCursorGlyph::view() const {
    return strokedGlyph(path(), size(), color, lineWidth());
}

Path RecordGlyph::ring() const {
    Path path;
    path.addEllipse(centredIn(size(), 16 * scale));
    return path;
}

Path RecordGlyph::mark() const {
    Path path;
    if (recording) {
        // The square is 7 wide against the dot's 8, so it starts 4.5 in from the edge rather than
        // 4.
        path.addRoundedRect(centredIn(size(), 7 * scale), 1.6 * scale, platform::ui::CornerStyle::continuous);
    } else {
        path.addEllipse(centredIn(size(), 8 * scale));
    }
    return path;
}

View RecordGlyph::view() const {
    return platform::ui::ZStack(
               {Shape::path(ring()).stroke(color.opacity(0.45), glyphStroke(ringLineWidth())),
                Shape::path(mark()).fill(color)})
        .frame(size().width, size().height);
}

} // namespace marlet
