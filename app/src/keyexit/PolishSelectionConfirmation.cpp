#include "keyexit/PolishSelectionConfirmation.hpp"

#include "platform/runtime/Clock.hpp"

namespace marlet {

double systemUptimeNow() {
    return platform::Clock::active().uptime();
}

bool PolishSelectionConfirmation::guardedPost(const Clock& clock, const PreCheck& preCheck,
                                              const std::function<bool()>& guard,
                                              const std::function<bool(int index)>& postEvent,
                                              double deadline) {
    if (!preCheck(clock, deadline) || clock() > deadline) {
        return false;
    }
    if (!postEvent(0)) {
        return false;
    }
    bool posted = false;
    if (guard() && clock() <= deadline && postEvent(1)) {
        postEvent(2);
        posted = true;
    }
    postEvent(3);
    return posted;
}

} // namespace marlet
