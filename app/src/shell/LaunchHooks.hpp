#pragma once

#include "platform/foundation/Handover.hpp"

#include <functional>
#include <string_view>

namespace marlet {

// What the program that runs the app's launch gives it besides the arguments: the times of a
// handover, and who watches each step of the launch begin (by the names AppDelegate::launchStepNames
// gives them). Marlet's own entry gives the defaults; a test program that runs the same launch gives
// its own, to end the launch at a step of its choosing.
struct LaunchHooks {
    platform::Handover::Timing timing;
    std::function<void(std::string_view step)> beforeStep;
};

} // namespace marlet
