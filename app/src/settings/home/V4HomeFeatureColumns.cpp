/*
 * Measures the list at its ideal width first, then offers the stage what remains. Sizing and
 * placing go through the same measurement, so the stage is placed with the offer its size was
 * asked for.
 */
#include "settings/home/V4HomeFeatureColumns.hpp"

#include <algorithm>

namespace marlet {

V4HomeFeatureColumns::Sizes V4HomeFeatureColumns::measure(ui::ProposedSize proposal,
                                                          const ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return {};
    }
    const ui::Size list = subviews[0].sizeThatFits({std::nullopt, proposal.height});
    // Stays empty when no width is proposed, so the stage is asked for its ideal width too.
    std::optional<double> rest;
    if (proposal.width) {
        // With spacing 20 and a list 250 wide, a proposal of 600 leaves 330, and one of 200 leaves
        // 0 rather than -70.
        rest = std::max(*proposal.width - spacing - list.width, 0.0);
    }
    const ui::ProposedSize offer{rest, proposal.height};
    return {list, offer, subviews[1].sizeThatFits(offer)};
}

ui::Size V4HomeFeatureColumns::sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return {};
    }
    const Sizes sizes = measure(proposal, subviews);
    return {sizes.list.width + spacing + sizes.stage.width, std::max(sizes.list.height, sizes.stage.height)};
}

void V4HomeFeatureColumns::placeSubviews(ui::Rect bounds, ui::ProposedSize proposal,
                                         ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return;
    }
    const Sizes sizes = measure(proposal, subviews);
    subviews[0].place(bounds.origin, {std::nullopt, proposal.height});
    subviews[1].place({bounds.minX() + sizes.list.width + spacing, bounds.minY()}, sizes.offer);
}

} // namespace marlet
