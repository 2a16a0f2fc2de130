// The live steps of the end-of-call offer: the quick panel that shows the call-ended card sits
// above the meetings area, so the offer is handed it here at the top.
#include "meetings/capture/MeetingEndOffer.hpp"
#include "quick/QuickPanelController.hpp"

namespace marlet {

MeetingEndOffer::Effects MeetingEndOffer::Effects::live() {
    return Effects{
        .showOffer = [] { QuickPanelController::shared().showMeetingOffer(); },
        .withdrawOffer = [] { QuickPanelController::shared().withdrawMeetingOffer(); },
    };
}

} // namespace marlet
