#pragma once

#include "platform/ui/CustomLayout.hpp"

namespace marlet {

namespace ui = platform::ui;

// The home page's two columns, tops aligned: the feature list at its own width, then the stage column
// in the width the list and `spacing` leave. The stage column measures every feature's stage, so it is
// asked only that width, not also the least and the most it could take.
struct V4HomeFeatureColumns {
    double spacing;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
    void placeSubviews(ui::Rect bounds, ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;

private:
    struct Sizes {
        ui::Size list;
        ui::ProposedSize offer; // the stage column's
        ui::Size stage;
    };
    // With other than two subviews, nothing.
    Sizes measure(ui::ProposedSize proposal, const ui::LayoutSubviews& subviews) const;
};

} // namespace marlet
