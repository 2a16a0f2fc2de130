#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// The glowing page background of the settings window and its sheets (and of panel surfaces in the
// unified look): the settings palette's body gradient under a teal, a sky and a warm glow, drawn in
// the current material. It takes all the space offered; the glows do not scale with it.
struct V4Glow {
    bool dark = false;

    ui::View body() const;
    bool operator==(const V4Glow&) const = default;
};

} // namespace marlet
