#pragma once

#include "platform/ui/Animation.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet::platform::ui {

// A view that comes and goes by fading: when `present` turns true it fades in over `animation`, when
// it turns false it fades out and only then leaves the tree. A view on its way out takes no clicks.
// The first evaluation shows it as it stands, without a fade.
struct OpacityTransition {
    bool present = true;
    Animation animation;
    View content;

    View body(Context& context) const;
};

} // namespace marlet::platform::ui
