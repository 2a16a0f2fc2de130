#pragma once

#include "platform/ui/CustomLayout.hpp"

#include <utility>

namespace marlet {

namespace ui = platform::ui;

// The home stage's footer line of two items, a control and a link: side by side, the control leading
// and the link trailing, while both fit at `spacing` apart; else the control on top at the full width
// and the link below it at the trailing edge. A control of no width never stacks.
struct V4HomeFooterRow {
    double spacing = 10;
    double lineSpacing = 4;

    // The ideal sizes of the control and the link; with other than two items, the first item's ideal
    // size as the second and nothing as the first.
    static std::pair<ui::Size, ui::Size> measure(const ui::LayoutSubviews& subviews);

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
    void placeSubviews(ui::Rect bounds, ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;

private:
    bool stacks(const std::pair<ui::Size, ui::Size>& sizes, double width) const;
};

} // namespace marlet
