#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

// A plain button of the quick panel that knows whether the pointer is over it: its label is built
// again with that flag, and a click runs the action.
struct CompactHoverButton {
    std::function<void()> action;
    std::function<platform::ui::View(bool hovered)> label;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
