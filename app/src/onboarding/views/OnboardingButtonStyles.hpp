#pragma once

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The tour's quiet capsule button: the label in the context's ink on a faint capsule that deepens
// under the pointer.
struct OnboardingQuietButtonStyle {
    Water w;

    struct Surface {
        ui::View label;
        Water w;
        bool pressed = false;
        ui::View body(ui::Context& context) const;
    };

    ui::View operator()(const ui::View& label, bool pressed) const { return Surface{label, w, pressed}; }
};

// The tour's link: the label in its tone, underlined more firmly under the pointer.
struct OnboardingLinkButtonStyle {
    ui::Color tone;

    struct Surface {
        ui::View label;
        ui::Color tone;
        bool pressed = false;
        ui::View body(ui::Context& context) const;
    };

    ui::View operator()(const ui::View& label, bool pressed) const { return Surface{label, tone, pressed}; }
};

} // namespace marlet
