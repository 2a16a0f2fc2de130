/*
 * Gives the scenes their common shapes, surface and text drawing: a scene takes empty runs in the
 * kit's colours, appends its text and hands them back to runText.
 */
#include "settings/scenes/V4SceneKit.hpp"

#include "design/V4Font.hpp"

namespace marlet {

ui::Shape V4SceneKit::rounded(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

ui::Color V4SceneKit::surface() const {
    // In the dark a thin white veil that lets the window through, in the light solid white.
    return p.dark ? ui::Color::white().opacity(0.075) : ui::Color::white();
}

V4SceneKit::Runs V4SceneKit::runs() const {
    return Runs{{}, p.ink(), tint, wrongInk};
}

ui::View V4SceneKit::runText(const Runs& runs) const {
    return V4Font::styled(ui::Text::verbatim(runs.text), {.size = 11.5, .lineHeight = 1.45})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .fixedSize(false, true);
}

// At 1 the view is in place; at 0.4 it is at opacity 0.4 and 1.8 points lower. A piece that fades
// out sinks back the same way.
ui::View sceneRise(ui::View view, double v) {
    return view.opacity(v).offset(0, (1 - v) * 3);
}

} // namespace marlet
