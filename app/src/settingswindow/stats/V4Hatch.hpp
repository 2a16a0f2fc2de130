#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// Diagonal stripes of one colour over the whole frame, rising 45° to the right, 6 points apart.
struct V4Hatch {
    ui::Color color;

    static constexpr double strokeWidth = 2.1213203435596424; // 1.5 × √2
    static constexpr double step = 8.485281374238571;         // 6 × √2 along the width

    ui::View body() const;
    bool operator==(const V4Hatch&) const = default;
};

} // namespace marlet
