#pragma once

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The deep, glossy fill behind the tour's primary buttons: the water material's dark backdrop in
// every colour way and scheme, lit from the top by the current palette's edge colour; a flat primary
// colour under a unified appearance. It fills the space it is given.
struct OnboardingActionSurface {
    Water w;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
