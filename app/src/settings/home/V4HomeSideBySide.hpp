#pragma once

#include "platform/ui/CustomLayout.hpp"

namespace marlet {

namespace ui = platform::ui;

// Two items side by side, tops aligned: the first at its own width, the second offered only the width
// the first and `spacing` leave. A stack would also ask the second its least and largest widths, and a
// wrapped text asked its least width lays every character on a line of its own: the home page's stage
// column (every feature's stage) and the stage's header (a sentence) are each measured at one width.
struct V4HomeSideBySide {
    double spacing;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
    void placeSubviews(ui::Rect bounds, ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;

private:
    struct Sizes {
        ui::Size first;
        ui::ProposedSize offer; // the second's
        ui::Size second;
    };
    // With other than two subviews, nothing.
    Sizes measure(ui::ProposedSize proposal, const ui::LayoutSubviews& subviews) const;
};

} // namespace marlet
