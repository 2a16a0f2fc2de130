// The live effects of the meeting indicator: the drop presence lies beside the meetings area, so
// the indicator is handed it here at the top.
#include "meetings/capture/MeetingIndicator.hpp"
#include "presence/DropPresence.hpp"

namespace marlet {

MeetingIndicator::Effects MeetingIndicator::Effects::live() {
    return Effects{
        .presence =
            [](bool recording) {
                DropPresence::shared().setState(recording ? DropState::recording : DropState::idle, false,
                                                false);
            },
    };
}

} // namespace marlet
