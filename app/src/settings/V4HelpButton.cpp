#include "settings/V4HelpButton.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/V4AnchoredButton.hpp"

namespace marlet {

bool V4HelpButton::active() const {
    const std::optional<V4Overlay>& shown = v4->overlay.get();
    return shown && shown->kind == V4Overlay::Kind::help && shown->topic == kind;
}

ui::View V4HelpButton::body() const {
    bool on = active();
    ui::Color ink = on ? p.acc() : p.ter();
    ui::View label =
        ui::ZStack({ui::Shape::circle().strokeBorder(ink, {.lineWidth = 1}),
                    ui::Text("?").font(ui::Font::system(10, ui::FontWeight::semibold)).foreground(ink)})
            .frame(side, side)
            .contentShape(ui::Shape::circle())
            .accessibilityIdentifier("help-" + std::string(rawValue(kind)));
    V4State* state = v4;
    V4Help topic = kind;
    return V4AnchoredButton{state,
                            [state, topic, on](const ui::Rect& frame) {
                                if (on) {
                                    state->setOverlay(std::nullopt);
                                } else {
                                    state->setOverlay(V4Overlay::help(topic, frame));
                                }
                            },
                            label, nullptr};
}

} // namespace marlet
