/*
 * Makes a close or miniaturize control that a view tree can host, leaving the drawing to
 * TitleBarButtons and asking a record shared per platform whether the kind is offered.
 */
#include "platform/ui/WindowButtonControl.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/TitleBarButtons.hpp"

namespace marlet::platform::ui {

std::unique_ptr<WindowButtonControl> WindowButtonControl::standard(Kind kind) {
    if (!StandardWindowButtons::current().offers(kind)) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<WindowButtonControl>(new WindowButtonControl(kind));
}

WindowButtonControl::WindowButtonControl(Kind kind) : kind_(kind) {
    bordered = false;
    firstMouse = true;
}

void WindowButtonControl::draw(Canvas& canvas) {
    // Any kind but close is drawn as miniaturize, here and in describe(), so a new kind needs a
    // case in both.
    TitleBarButtons::drawButton(canvas, frame(),
                                kind_ == Kind::close ? WindowButton::close : WindowButton::miniaturize, true,
                                isHighlighted());
}

void WindowButtonControl::describe(DumpLine& line) const {
    line.add("button", kind_ == Kind::close ? "close" : "miniaturize");
    if (!tooltip.empty()) {
        line.add("tooltip", "\"" + tooltip + "\"");
    }
    if (!accessibilityLabel.empty()) {
        line.add("ax-label", "\"" + accessibilityLabel + "\"");
    }
    if (isHighlighted()) {
        line.flag("highlighted");
    }
}

// Changing an offer affects later calls to standard(); controls already made stay.
StandardWindowButtons& StandardWindowButtons::current() {
    return Platform::current().shared<StandardWindowButtons>();
}

} // namespace marlet::platform::ui
