#pragma once

#include "design/MarletDialogSpecification.hpp"
#include "platform/ui/Context.hpp"

namespace marlet {

namespace ui = platform::ui;

// A 6-point progress line: a fill that never gets narrower than the bar is high, or, indeterminate,
// a segment of 0.3 of the width that crosses the bar every 1.6 seconds.
struct MarletDialogProgressBar {
    MarletDialogProgress progress;
    ui::Color track;
    ui::Color fill;

    static constexpr double height = 6;
    static constexpr double period = 1.6;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
