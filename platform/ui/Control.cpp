/*
 * Links a control to its host, passing on redraw requests and reporting a window only when the
 * host pointer changes.
 */
#include "platform/ui/Control.hpp"

namespace marlet::platform::ui {

std::optional<Path> Control::focusRingPath() const {
    Path ring;
    ring.addRoundedRect(inset(frame_, -2, -2), 5);
    return ring;
}

void Control::attach(ControlHost* host, const Environment& environment) {
    const bool moved = host != host_;
    host_ = host;
    environment_ = environment;
    enabled_ = environment.isEnabled;
    if (moved) {
        movedToWindow(host ? host->desktopWindow() : nullptr);
    }
}

void Control::detach() {
    if (host_) {
        // Cleared before the call, so movedToWindow already sees a null host(); a repeated detach
        // does nothing.
        host_ = nullptr;
        movedToWindow(nullptr);
    }
}

void Control::setNeedsDisplay() const {
    if (host_) {
        host_->controlNeedsDisplay();
    }
}

} // namespace marlet::platform::ui
