/*
 * Builds the fonts and small row views of the quick panel. The rows read two scales from the
 * environment, one for type and one for geometry, and multiply their base sizes by them, so the
 * panel can shrink without each caller passing sizes. Hover is state local to a row and changes
 * only its background. The switch is pure drawing from the `on` it is given: a click runs the
 * row's action, and the new position shows when the row is rebuilt with a new value.
 */
#include "design/QuickPanelPrimitives.hpp"

#include "design/F.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

using ui::Font;
using ui::FontWeight;

// The scale multiplies the point size without rounding: base 15 at scale 0.9 gives 13.5.
Font scaled(double base, double scale, FontWeight weight, ui::FontDesign design = ui::FontDesign::standard) {
    return Font::system(base * scale, weight, design);
}

// The hover flag of a row: set at once, without animation.
ui::View hovering(ui::View row, ui::State<bool> over) {
    return row.onHover([over](bool inside) { over.set(inside); });
}

} // namespace

// In this and the following methods the number in the name is the size before scaling; it equals
// the point size only at scale 1.
Font QuickPanelTypography::roundedSemibold20() const {
    return scaled(20, scale, FontWeight::semibold, ui::FontDesign::rounded);
}
Font QuickPanelTypography::semibold16() const {
    return scaled(16, scale, FontWeight::semibold);
}
Font QuickPanelTypography::medium15() const {
    return scaled(15, scale, FontWeight::medium);
}
Font QuickPanelTypography::regular15() const {
    return scaled(15, scale, FontWeight::regular);
}
Font QuickPanelTypography::medium14() const {
    return scaled(14, scale, FontWeight::medium);
}
Font QuickPanelTypography::medium13() const {
    return scaled(13, scale, FontWeight::medium);
}
Font QuickPanelTypography::regular13() const {
    return scaled(13, scale, FontWeight::regular);
}
Font QuickPanelTypography::medium12() const {
    return scaled(12, scale, FontWeight::medium);
}
Font QuickPanelTypography::regular12() const {
    return scaled(12, scale, FontWeight::regular);
}
Font QuickPanelTypography::medium11() const {
    return scaled(11, scale, FontWeight::medium);
}
Font QuickPanelTypography::regular11() const {
    return scaled(11, scale, FontWeight::regular);
}
Font QuickPanelTypography::regular10() const {
    return scaled(10, scale, FontWeight::regular);
}

ui::View Cap::body(ui::Context& context) const {
    const double t = context.environment().value<QuickPanelTypographyScaleKey>();
    return ui::Text(text).font(F::semibold13().sized(13 * t)).foreground(w.ink4());
}

ui::View HoverRow::body(ui::Context& context) const {
    ui::State<bool> over = context.state(false);
    double s = context.environment().value<QuickPanelGeometryScaleKey>();
    // A missing `content` gives an empty row rather than a call of an empty function, which would
    // throw. The frame widens to the available width before the background is added, so the
    // highlight spans the full row, and the rectangular content shape keeps its transparent parts
    // clickable. At geometry scale 0.8 the default height of 31 becomes 24.8.
    ui::View label = ui::HStack({.spacing = 8 * s}, {content ? content() : ui::View()})
                         .padding(ui::EdgeInsets::horizontal(7 * s))
                         .frame(std::nullopt, rowHeight * s)
                         .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                         .background(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous)
                                         .fill(over.get() ? w.accentLine() : ui::Color::clear()))
                         .contentShape(ui::Shape::rectangle());
    return hovering(ui::Button(label, action), over);
}

// The `settings` flag of `w` picks one of two fixed sizes; neither panel scale is applied here.
// Knob and inset must add up to the height: 12 + 2 * 2 = 16 in the panel, 16 + 2 * 3 = 22 in the
// settings. Alignment alone moves the knob, so its travel is width minus height, 12 or 16 points.
ui::View Sw::body() const {
    bool panel = !w.settings;
    double width = panel ? 28 : 38;
    double height = panel ? 16 : 22;
    double knob = panel ? 12 : 16;
    double inset = panel ? 2 : 3;
    ui::View knobView =
        ui::Shape::circle()
            .fill(on ? w.knobOnAccent() : w.knob())
            .frame(knob, knob)
            .shadow(ui::Color::black().opacity(panel ? 0 : 0.34), panel ? 0 : 2, 0, panel ? 0 : 1)
            .padding(inset);
    return ui::ZStack(on ? ui::Alignment::trailing() : ui::Alignment::leading(),
                      {ui::Shape::capsule(ui::CornerStyle::continuous).fill(on ? w.accent() : w.outline()),
                       knobView})
        .frame(width, height);
}

ui::View TogRow::body(ui::Context& context) const {
    ui::State<bool> over = context.state(false);
    const double t = context.environment().value<QuickPanelTypographyScaleKey>();
    const double s = context.environment().value<QuickPanelGeometryScaleKey>();
    ui::View title = ui::Text(name).font(F::regular15().sized(15 * t)).foreground(w.ink());
    // An empty hint leaves `title` as the bare name, without the spacing of an empty second text.
    if (!hint.resolved().empty()) {
        // Beside the name while it fits there whole; else under it, wrapping as the panel's other
        // second lines do.
        ui::View shown = ui::Text(hint).font(F::system12().sized(12 * t)).foreground(w.ink3());
        // The first candidate that fits the width wins. `fixedSize()` makes the hint claim its
        // full one-line width there, so a long hint fails the test instead of being cut. In the
        // fallback only the height is fixed, which lets the hint wrap within the given width and
        // still show all its lines.
        title = ui::ViewThatFits(
            {ui::HStack({.spacing = 9 * s}, {title, shown.fixedSize()}),
             ui::VStack(
                 {.alignment = ui::HorizontalAlignment::leading, .spacing = s},
                 {title, shown.multilineTextAlignment(ui::TextAlignment::leading).fixedSize(false, true)})},
            ui::Axis::horizontal);
    }
    // The fixed icon width of 14 * `s` starts the names of all rows at the same position, whatever
    // the symbol's own width. The spacer pushes the switch to the trailing edge and keeps at least
    // 4 * `s` free before it.
    std::vector<ui::View> parts{ui::Image::system(icon)
                                    .font(F::system12().sized(12 * t))
                                    .frame(14 * s, std::nullopt)
                                    .foreground(w.ink().opacity(0.7)),
                                title, ui::Spacer(4 * s), Sw{on, w}};
    // The height is a minimum, unlike the fixed one of `HoverRow`, because a hint placed under the
    // name needs a taller row.
    ui::View label =
        ui::HStack({.spacing = 9 * s}, parts)
            .padding(ui::EdgeInsets::horizontal(6 * s))
            .frame({.minHeight = 29 * s})
            .background(ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous)
                            .fill(over.get() ? ui::Color::white().opacity(0.05) : ui::Color::clear()))
            .contentShape(ui::Shape::rectangle());
    return hovering(ui::Button(label, action), over);
}

} // namespace marlet
