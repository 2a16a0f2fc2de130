#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The settings pages' small plain button: its label in the accent colour at 12.5 points, without a
// face; 60 % opaque while pressed.
struct V4TextButtonStyle {
    V4Palette p;
    ui::View operator()(const ui::View& label, bool pressed) const;
};

} // namespace marlet
