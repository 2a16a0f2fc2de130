#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

// The kit's on/off switch. It shows `on` and reports a click; the caller changes the value. A disabled
// switch is drawn off and faded, and a click on it does nothing.
struct V4Switch {
    bool on = false;
    bool disabled = false;
    V4Palette p;
    std::function<void()> action;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
