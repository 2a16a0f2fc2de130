#include "quick/QuickFootButton.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::Color quickPanelKeyAccent(const Water& w) {
    return !w.dark || w.unified() ? w.accent() : quickPanelDarkAccent;
}

ui::Color QuickFootButton::tone() const {
    if (accent) {
        return quickPanelKeyAccent(w);
    }
    return w.dark ? ui::Color::rgb(0.663, 0.718, 0.737) : w.ink2();
}

ui::View QuickFootButton::body() const {
    const double g = screenLayout.geometryScale;
    const QuickPanelTypography type{screenLayout.typographyScale};
    std::vector<ui::View> content{ui::Image::system(icon).font(type.regular13())};
    if (!title.empty()) {
        content.push_back(ui::Text(title).font(type.medium14()));
    }
    const auto shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    ui::View label = ui::HStack({.spacing = 5 * g}, std::move(content))
                         .foreground(tone())
                         .padding(ui::EdgeInsets::horizontal((title.empty() ? 9 : 10) * g))
                         .frame({.minWidth = title.empty() ? std::optional(35 * g) : std::nullopt,
                                 .minHeight = 33 * g})
                         .background(shape.fill(accent ? w.accent().opacity(0.18) : ui::Color::white().opacity(0.04)))
                         .overlay(shape.strokeBorder(accent ? w.accent().opacity(0.42) : w.ink7().opacity(0.16),
                                                     {.lineWidth = 0.5}))
                         .contentShape(ui::Shape::rectangle());
    return ui::Button(std::move(label), action);
}

} // namespace marlet
