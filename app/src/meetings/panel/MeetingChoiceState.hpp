#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Published.hpp"

#include <string>

namespace marlet {

// What the panel after a recording shows; every change redraws its view.
struct MeetingChoiceState {
    platform::ui::Published<InterfaceText> title{InterfaceText()};
    platform::ui::Published<InterfaceText> meta{InterfaceText()}; // length and call application
    platform::ui::Published<InterfaceText> hint{InterfaceText()}; // also progress and errors
    platform::ui::Published<bool> busy{false};                    // a job from the panel runs
    platform::ui::Published<bool> modelMissing{false};
    platform::ui::Published<bool> offersTranscript{true}; // no transcript, none on its way
    platform::ui::Published<bool> modelBusy{false};       // the model is downloading or being checked
};

} // namespace marlet
