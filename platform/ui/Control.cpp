#include "platform/ui/Control.hpp"

namespace marlet::platform::ui {

std::optional<Path> Control::focusRingPath() const {
    Path ring;
    ring.addRoundedRect(inset(frame_, -2, -2), 5);
    return ring;
}

void Control::attach(ControlHost* host, const Environment& environment) {
    host_ = host;
    environment_ = environment;
    enabled_ = environment.isEnabled;
}

void Control::setNeedsDisplay() const {
    if (host_) {
        host_->controlNeedsDisplay();
    }
}

} // namespace marlet::platform::ui
