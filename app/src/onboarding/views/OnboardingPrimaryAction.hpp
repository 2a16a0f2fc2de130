#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

// The main forward button of a step: its title and an arrow pointing on, 178 by 48 points on the
// action surface. Disabled, it is drawn faint and takes no clicks; as the default action, Return
// presses it too. A title too long for the button less its margins shrinks, then is cut.
struct OnboardingPrimaryAction {
    static constexpr double width = 178;
    static constexpr double height = 48;
    static constexpr double margin = 14; // at least this much on each side of the title and arrow
    static constexpr double titleShrink = 0.82;
    static constexpr double disabledOpacity = 0.42;

    InterfaceText title;
    bool enabled = true;
    Water w;
    std::function<void()> action;
    bool isDefaultAction = false;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
