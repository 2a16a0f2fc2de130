#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// A word typed on the wrong keyboard layout, an arrow, and the word that was meant.
struct V4LayoutExample {
    V4Palette p;

    ui::View body() const;
};

} // namespace marlet
