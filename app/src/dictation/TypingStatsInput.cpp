#include "dictation/TypingStatsInput.hpp"

#include "dictation/TypingStats.hpp"
#include "input/InputRouter.hpp"

namespace marlet::TypingStatsInput {

void handleSteps(InputRouter& router) {
    router.handle(InputRouter::Step::typingStats, [](const RoutedEvent& routed) {
        if (routed.isPhysical()) {
            TypingStats::record(routed.event.timestamp, routed.keyCode(), routed.event.flags);
        }
        return Routing::next;
    });
}

} // namespace marlet::TypingStatsInput
