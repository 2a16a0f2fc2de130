#include "layout/LayoutExceptionCardBody.hpp"

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View LayoutExceptionCardBody::body(ui::Context& context) const {
    const Water water(context.environment().colorScheme == ui::ColorScheme::dark,
                      MarletMaterialPalette::current(), false);
    const ui::Shape edge = ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous);
    return ui::Text(text)
        .font(ui::Font::system(12))
        .foreground(water.ink())
        .padding({10, 14, 10, 14})
        .frame({.minWidth = minimumWidth, .alignment = ui::Alignment::leading()})
        .background(ui::GeometryReader([water](const ui::GeometryProxy& proxy) {
            return water.backdrop(normalizedMagnitude(proxy.size().width, proxy.size().height));
        }))
        .overlay(edge.stroke(water.wash(), {.lineWidth = 0.5}))
        .accessibilityIdentifier("layout-exception-card");
}

} // namespace marlet
