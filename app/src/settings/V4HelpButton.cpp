/*
 * Draws a toggle whose open state is not its own but is worked out from the window's overlay.
 * Pressing it writes that overlay through `V4AnchoredButton`, which supplies the frame the card is
 * anchored to.
 */
#include "settings/V4HelpButton.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/V4AnchoredButton.hpp"

namespace marlet {

bool V4HelpButton::active() const {
    // The state pointer must be set before this or `body` is called, as it is followed here
    // without a test.
    const std::optional<V4Overlay>& shown = v4->overlay.get();
    return shown && shown->kind == V4Overlay::Kind::help && shown->topic == kind;
}

ui::View V4HelpButton::body() const {
    bool open = active();
    ui::View mark = V4Font::styled(ui::Text::verbatim("?"),
                                   {.size = 12, .weight = ui::FontWeight::bold, .lineHeight = 1.0})
                        .foreground(open ? ui::Color::white() : p.acc());
    // Open shows a filled disc without an outline, closed an outline without a fill.
    ui::View label =
        ui::ZStack({ui::Shape::circle().fill(open ? p.acc() : ui::Color::clear()), mark,
                    ui::Shape::circle()
                        .strokeBorder(open ? ui::Color::clear() : p.mark().opacity(0.45), {.lineWidth = 1})
                        .allowsHitTesting(false)})
            .frame(side, side)
            .contentShape(ui::Shape::circle())
            .accessibilityIdentifier("help-" + std::string(rawValue(kind)));
    // The handler captures copies of the pointer and the topic, not this struct, so the state must
    // outlive the button.
    V4State* state = v4;
    V4Help topic = kind;
    return V4AnchoredButton{state,
                            [state, topic, open](const ui::Rect& frame) {
                                // `open` is the value from when the body was built. A press while
                                // closed replaces whatever overlay is there, another topic's card
                                // included.
                                state->setOverlay(open ? std::nullopt
                                                       : std::optional(V4Overlay::help(topic, frame)));
                            },
                            label, nullptr};
}

} // namespace marlet
