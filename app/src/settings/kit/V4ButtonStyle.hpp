#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Button.hpp"

namespace marlet {

// The settings pages' button: 30 points high on a rounded face, filled with the primary colour when
// `primary`; 80 % opaque while pressed. It keeps the label's font.
struct V4ButtonStyle {
    V4Palette p;
    bool primary = false;

    ui::View operator()(const ui::View& label, bool pressed) const;
};

} // namespace marlet
