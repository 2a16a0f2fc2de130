/*
 * Lays out two items in a row by measuring the first at its own width and giving the second what
 * is left. Sizing and placing both go through measure(), so for one proposal they agree on where
 * the second starts and what it is offered.
 */
#include "settings/home/V4HomeSideBySide.hpp"

#include <algorithm>

namespace marlet {

V4HomeSideBySide::Sizes V4HomeSideBySide::measure(ui::ProposedSize proposal,
                                                  const ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return {};
    }
    const ui::Size first = subviews[0].sizeThatFits({std::nullopt, proposal.height});
    std::optional<double> rest;
    // With 300 proposed, spacing 11 and a first width of 36, the second is offered 253; with 40
    // proposed the difference is -7 and becomes 0. If no width is proposed, none is offered.
    if (proposal.width) {
        rest = std::max(*proposal.width - spacing - first.width, 0.0);
    }
    const ui::ProposedSize offer{rest, proposal.height};
    return {first, offer, subviews[1].sizeThatFits(offer)};
}

ui::Size V4HomeSideBySide::sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return {};
    }
    const Sizes sizes = measure(proposal, subviews);
    return {sizes.first.width + spacing + sizes.second.width,
            std::max(sizes.first.height, sizes.second.height)};
}

void V4HomeSideBySide::placeSubviews(ui::Rect bounds, ui::ProposedSize proposal,
                                     ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return;
    }
    const Sizes sizes = measure(proposal, subviews);
    subviews[0].place(bounds.origin, {std::nullopt, proposal.height});
    subviews[1].place({bounds.minX() + sizes.first.width + spacing, bounds.minY()}, sizes.offer);
}

} // namespace marlet
