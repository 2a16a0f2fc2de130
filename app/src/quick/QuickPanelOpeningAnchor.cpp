/*
 * Finds the panel's centre line; on a screen from 0 to 1440 the bottom corners give 190 and 1250.
 */
#include "quick/QuickPanelOpeningAnchor.hpp"

namespace marlet {

std::optional<double> QuickPanelOpeningAnchor::anchorX(const platform::Rect& screenFrame) const {
    // Tested first, since a status item also carries the top placement, which alone yields no
    // line.
    if (button_) {
        return button_->minX() + button_->size.width / 2;
    }
    switch (placement_) {
    case DropPlacement::bottomLeft:
        return screenFrame.minX() + 190;
    case DropPlacement::bottomRight:
        return screenFrame.maxX() - 190;
    case DropPlacement::top:
        break;
    }
    return std::nullopt;
}

} // namespace marlet
