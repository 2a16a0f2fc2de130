// The imitated window every scene shows and the two containers a scene is assembled in.
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/scenes/V4SceneKit.hpp"

namespace marlet {

ui::View V4SceneKit::titleBar(const InterfaceText& title, ui::View accessory) const {
    std::vector<ui::View> row;
    for (int dot = 0; dot < 3; ++dot) {
        row.push_back(ui::Shape::circle().fill(p.ctlLine()).frame(6, 6));
    }
    row.push_back(V4Font::styled(ui::Text(title), {.size = 10.5, .weight = ui::FontWeight::semibold})
                      .foreground(p.ter())
                      .lineLimit(1)
                      .padding({.leading = 5}));
    row.push_back(ui::Spacer(4));
    // An empty accessory is left out of the row, so the spacer stays its last item.
    if (!accessory.isEmpty()) {
        row.push_back(std::move(accessory));
    }
    return ui::HStack({.spacing = 5}, std::move(row)).padding({7, 10, 6, 10});
}

// `frame` serves as both fill and border, so the two follow the same 12-point corners. The stack
// itself has no spacing: the gaps come from the padding of the title bar and of the body, with the
// one-point line between them.
ui::View V4SceneKit::window(const InterfaceText& title, ui::View accessory, ui::View body) const {
    const ui::Shape frame = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    // The body is stretched to the offered width with its content at the leading edge, so a short
    // text does not narrow the window.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {titleBar(title, std::move(accessory)),
                       ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 1),
                       body.padding({9, 11, 11, 11})
                           .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})})
        .background(frame.fill(surface()))
        .overlay(frame.strokeBorder(p.ctlLine(), {.lineWidth = 0.5}))
        .shadow(ui::Color::black().opacity(0.18), 12, 0, 10);
}

ui::View V4SceneKit::sceneStack(ui::View window, ui::View actionRow) {
    // These 10 points and the body's 11 points of bottom padding are part of the distance the
    // layout scene's test measures, so a change to either changes its sum.
    return ui::VStack({.spacing = 10}, {std::move(window), std::move(actionRow)});
}

ui::View V4SceneKit::actionRow(bool centered, std::vector<ui::View> content) {
    return ui::HStack({.spacing = 10}, std::move(content))
        .frame({.maxWidth = ui::infinity,
                .minHeight = 42,
                .alignment = centered ? ui::Alignment::center() : ui::Alignment::leading()});
}

} // namespace marlet
