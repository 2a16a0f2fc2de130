/*
 * Lays keys out in a row in two passes: the first adds up their units, the second gives each its
 * share of the width.
 */
#include "settings/keys/V4UnitRow.hpp"

#include <algorithm>

namespace marlet {

ui::Size V4UnitRow::sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews&) const {
    return {proposal.width.value_or(widthWhenOpen), height};
}

void V4UnitRow::placeSubviews(ui::Rect bounds, ui::ProposedSize, ui::LayoutSubviews& subviews) const {
    double units = 0;
    for (const auto& key : subviews) {
        units += key.value<V4UnitKey>();
    }
    if (units <= 0) {
        return;
    }
    // With 600 points, a spacing of 5 and units 1 and 3, the keys get 148.75 and 446.25 points,
    // the second starting at 153.75.
    const double gaps = static_cast<double>(std::max<std::size_t>(subviews.size(), 1) - 1) * spacing;
    const double keysWidth = bounds.size.width - gaps;
    double x = bounds.minX();
    for (const auto& key : subviews) {
        const double width = keysWidth * key.value<V4UnitKey>() / units;
        key.place({x, bounds.minY()}, {width, height});
        x += width + spacing;
    }
}

} // namespace marlet
