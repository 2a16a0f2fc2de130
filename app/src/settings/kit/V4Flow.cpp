/*
 * Lays children out in wrapping lines in two passes: one works out the size, the other collects
 * the lines and places them. Both must break lines by the same rule, or the reported height would
 * not match the lines placed.
 */
#include "settings/kit/V4Flow.hpp"

#include <algorithm>
#include <limits>

namespace marlet {

ui::Size V4Flow::sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const {
    // Without a proposed width nothing wraps, and the widest line becomes the width.
    double available = proposal.width.value_or(std::numeric_limits<double>::infinity());
    double x = 0;
    double lineHeight = 0;
    double finished = 0;
    double widest = 0;
    for (const ui::LayoutSubview& child : subviews) {
        ui::Size size = child.sizeThatFits({});
        // At width 100 with spacing 6, children of 50, 40 and 30 break before the third: 56 + 40
        // fits, 102 + 30 does not. `x > 0` keeps an oversized first child from leaving an empty
        // line.
        if (x > 0 && available < x + size.width) {
            finished += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        x += size.width + spacing;
        lineHeight = std::max(lineHeight, size.height);
        widest = std::max(widest, x - spacing);
    }
    return {proposal.width.value_or(widest), finished + lineHeight};
}

void V4Flow::placeSubviews(ui::Rect bounds, ui::ProposedSize, ui::LayoutSubviews& subviews) const {
    struct Placed {
        const ui::LayoutSubview* child;
        ui::Size size;
    };
    std::vector<std::vector<Placed>> lines(1);
    double x = bounds.minX();
    for (const ui::LayoutSubview& child : subviews) {
        ui::Size size = child.sizeThatFits({});
        if (x > bounds.minX() && bounds.maxX() < x + size.width) {
            lines.emplace_back();
            x = bounds.minX();
        }
        lines.back().push_back({&child, size});
        x += size.width + spacing;
    }
    double y = bounds.minY();
    for (const auto& line : lines) {
        double height = 0;
        for (const Placed& placed : line) {
            height = std::max(height, placed.size.height);
        }
        x = bounds.minX();
        for (const Placed& placed : line) {
            placed.child->place({x, y + (height - placed.size.height) / 2},
                                ui::ProposedSize::of(placed.size));
            x += placed.size.width + spacing;
        }
        y += height + spacing;
    }
}

} // namespace marlet
