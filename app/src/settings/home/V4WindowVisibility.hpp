#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// An invisible probe that keeps `visible` up to date with whether its window can be seen (shown, not
// minimised, not covered): told on a later turn of the main queue, and written only when it changed,
// so an occlusion notice that changes nothing rebuilds nothing.
struct V4WindowVisibility {
    ui::Binding<bool> visible;

    ui::View body() const;
};

} // namespace marlet
