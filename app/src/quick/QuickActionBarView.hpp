#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "quick/QuickActionTypes.hpp"

#include <memory>
#include <vector>

namespace marlet {

// One action of the bar: its symbol and title (the symbol alone for `more`), with a hover fill and
// border; a press runs the action on the controller's selection.
struct QuickActionButton {
    QuickActionID actionID;
    QuickActionPanelLink controller;
    platform::ui::View body(platform::ui::Context& context) const;
};

// The expanded bar: the bead, the hairline beside it and one button per action, on a sheet of radius
// 20. A click on the bead toggles the bar; the pointer leaving it schedules the collapse and coming
// back cancels it.
struct QuickActionBarView {
    static constexpr double radius = 20;

    QuickActionPanelLink controller;
    std::vector<QuickActionID> actions;
    bool beadOnLeft = true;
    std::shared_ptr<QuickActionSelectionBeadView> bead;
    platform::ui::Size size;

    static platform::ui::View assemble(QuickActionPanelLink controller, std::vector<QuickActionID> actions,
                                       bool beadOnLeft, std::shared_ptr<QuickActionSelectionBeadView> bead,
                                       platform::ui::Rect frame);
    platform::ui::View body() const;
};

// The collapsed bar: a 96-pt square that takes the pointer only inside the bead square; entering it
// expands the bar, a click toggles it.
struct QuickActionOrbContainer {
    QuickActionPanelLink controller;
    platform::ui::Rect beadFrame; // y downwards
    std::shared_ptr<QuickActionSelectionBeadView> bead;
    platform::ui::View body() const;
};

} // namespace marlet
