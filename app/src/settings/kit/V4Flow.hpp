#pragma once

#include "platform/ui/CustomLayout.hpp"

namespace marlet {

namespace ui = platform::ui;

// Children at their ideal sizes, left to right, wrapping onto a new line when the next would pass the
// right edge; each line's children are centred on it. A child wider than the whole width sits alone
// on its line. Measures the children anew on every pass.
struct V4Flow {
    double spacing = 6;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
    void placeSubviews(ui::Rect bounds, ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
};

} // namespace marlet
