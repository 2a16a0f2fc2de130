#pragma once

#include "platform/ui/View.hpp"
#include "presence/BeadDrop.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The drawn water drop of the bead: the still bead image when one renders for the scale it is drawn
// at, else a vector drop; a shadow circle below it. It takes no clicks.
struct QuickActionCommandBeadView {
    // Where the bead image comes from (replaceable: without one the vector drop is drawn).
    std::function<std::shared_ptr<const BeadImage>(double scale)> image = BeadDrop::image;

    // The shadow circle for a bead of `side` points: inset by side × (1 − 31/35) / 2 on every side.
    static double shadowInset(double side);
    platform::ui::View body() const;
};

} // namespace marlet
