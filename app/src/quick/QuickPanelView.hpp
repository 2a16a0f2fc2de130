#pragma once

#include "platform/ui/View.hpp"
#include "presence/DropPlacement.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

#include <memory>

namespace marlet {

class QuickPanelState;
class UnfoldDriver;

// The quick panel's card, unfolding from the band it opens at.
// Least body: the card is not drawn; it takes the card's width and the band's height.
struct QuickPanelView {
    std::shared_ptr<QuickPanelState> state;
    UnfoldDriver* driver = nullptr;
    double bandH = 0;
    double notchW = 0;
    DropPlacement placement = DropPlacement::top;
    QuickPanelScreenLayout layout;
    QuickMenuStyle style = QuickMenuStyle::full;

    platform::ui::View body() const;
};

// Holds the panel's content pinned to the corner nearest its anchor while the window is larger than
// the content, as during a resize.
platform::ui::View quickPanelPinnedContainer(platform::ui::View content, DropPlacement placement);

} // namespace marlet
