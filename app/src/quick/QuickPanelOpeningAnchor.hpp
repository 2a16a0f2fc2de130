#pragma once

#include "platform/desktop/Geometry.hpp"
#include "presence/DropPlacement.hpp"

#include <optional>

namespace marlet {

// Where the quick panel hangs from: the presence drop at a placement, or the status item button
// (its frame on screen, bottom-left origin).
class QuickPanelOpeningAnchor {
public:
    static QuickPanelOpeningAnchor presence(DropPlacement placement) { return {placement, std::nullopt}; }
    static QuickPanelOpeningAnchor statusItem(platform::Rect button) { return {DropPlacement::top, button}; }

    bool isStatusItem() const { return button_.has_value(); }
    // The status item hangs at the top.
    DropPlacement placement() const { return placement_; }
    const std::optional<platform::Rect>& statusItemRect() const { return button_; }
    // The panel's centre line on a screen; none for the top drop, which takes the notch centre.
    std::optional<double> anchorX(const platform::Rect& screenFrame) const;
    // Only the status item's button holds points.
    bool contains(platform::Point point) const { return button_ && button_->contains(point); }

    bool operator==(const QuickPanelOpeningAnchor&) const = default;

private:
    QuickPanelOpeningAnchor(DropPlacement placement, std::optional<platform::Rect> button)
        : placement_(placement), button_(button) {}

    DropPlacement placement_;
    std::optional<platform::Rect> button_;
};

} // namespace marlet
