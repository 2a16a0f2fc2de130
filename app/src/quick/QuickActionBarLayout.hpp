#pragma once

#include "platform/desktop/Geometry.hpp"
#include "quick/QuickActionTypes.hpp"

#include <span>
#include <vector>

namespace marlet {

// Where the bead, the separator and each button of an expanded bar go, in the bar's own coordinates.
struct QuickActionBarLayout {
    platform::Rect beadFrame;
    platform::Rect separatorFrame;
    std::vector<platform::Rect> actionFrames; // one per action, in the actions' order

    // Buttons keep their natural widths and share the extra room, `more` excepted; in bounds too
    // narrow for them every button shrinks by the same factor.
    static QuickActionBarLayout make(std::span<const QuickActionID> actions, bool beadOnLeft,
                                     platform::Size bounds);
    bool operator==(const QuickActionBarLayout&) const = default;
};

} // namespace marlet
