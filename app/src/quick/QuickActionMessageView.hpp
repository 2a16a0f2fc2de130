#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"

#include <memory>
#include <string>

namespace marlet {

// The short message card of the bar, 286 × 72 pt: a bead of its own (always the orb page, animating
// while the card is in a window), a title and a detail line, on a sheet of radius 16.
struct QuickActionMessageView {
    static constexpr double radius = 16;
    static constexpr platform::ui::Size size{286, 72};

    InterfaceText title;
    InterfaceText detail;
    std::shared_ptr<QuickActionSelectionBeadView> bead =
        QuickActionSelectionBeadView::make(AppOrbStyle::light);

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
