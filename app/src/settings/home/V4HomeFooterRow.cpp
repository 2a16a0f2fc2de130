/*
 * Measures both items at their ideal sizes, decides from these whether they share a line, and
 * sizes or places them accordingly. Sizing decides from the proposed width and placing from the
 * bounds, so the two agree only while the bounds have the width that was reported.
 */
#include "settings/home/V4HomeFooterRow.hpp"

#include <algorithm>

namespace marlet {

std::pair<ui::Size, ui::Size> V4HomeFooterRow::measure(const ui::LayoutSubviews& subviews) {
    const auto unspecified = ui::ProposedSize::unspecified();
    if (subviews.size() == 2) {
        return {subviews[0].sizeThatFits(unspecified), subviews[1].sizeThatFits(unspecified)};
    }
    if (subviews.empty()) {
        return {};
    }
    // A lone item counts as the link, which leaves the control without width and so keeps the row
    // from stacking.
    return {ui::Size{}, subviews[0].sizeThatFits(unspecified)};
}

bool V4HomeFooterRow::stacks(const std::pair<ui::Size, ui::Size>& sizes, double width) const {
    const auto& [control, link] = sizes;
    // With widths 120 and 80 and a spacing of 10, a row 210 wide still holds both side by side; at
    // 209 they stack.
    return control.width > 0 && width < control.width + spacing + link.width;
}

ui::Size V4HomeFooterRow::sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const {
    const auto sizes = measure(subviews);
    const auto& [control, link] = sizes;
    const double tallest = std::max(control.height, link.height);
    if (!proposal.width) {
        return {control.width + spacing + link.width, tallest};
    }
    // Stacking needs a control with width, which `measure` returns only for two items, so the
    // first subview here is the control.
    if (stacks(sizes, *proposal.width)) {
        // At the full width a control of text may wrap (a refusal that says why): its height there.
        const double controlHeight = subviews[0].sizeThatFits({*proposal.width, std::nullopt}).height;
        return {*proposal.width, controlHeight + lineSpacing + link.height};
    }
    return {*proposal.width, tallest};
}

void V4HomeFooterRow::placeSubviews(ui::Rect bounds, ui::ProposedSize, ui::LayoutSubviews& subviews) const {
    if (subviews.size() != 2) {
        return;
    }
    const auto unspecified = ui::ProposedSize::unspecified();
    if (!stacks(measure(subviews), bounds.size.width)) {
        // Anchoring both items at mid-height lines up their centres even when their heights
        // differ.
        const double middle = bounds.minY() + bounds.size.height / 2;
        subviews[0].place({bounds.minX(), middle}, unspecified, ui::UnitPoint::leading());
        subviews[1].place({bounds.maxX(), middle}, unspecified, ui::UnitPoint::trailing());
        return;
    }
    subviews[0].place(bounds.origin, {bounds.size.width, std::nullopt}, ui::UnitPoint::topLeading());
    // Anchored to the bottom: the reported height is control, `lineSpacing` and link, so the gap
    // between them comes out as `lineSpacing`.
    subviews[1].place({bounds.maxX(), bounds.maxY()}, unspecified, ui::UnitPoint::bottomTrailing());
}

} // namespace marlet
