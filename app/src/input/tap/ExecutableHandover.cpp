#include "input/tap/ExecutableHandover.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::ExecutableHandover {
namespace {

struct State {
    ExecutableHandoverPolicy policy;
    bool handoverStarted = false;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

} // namespace

void attempt(bool busy, int pendingTails, double now, const Effects& effects) {
    auto& handover = state();
    if (handover.handoverStarted || !handover.policy.shouldAttempt(busy, now)) {
        return;
    }
    auto executable = effects.executablePath();
    if (!executable || !effects.isExecutable(*executable)) {
        return;
    }
    if (!effects.startRelaunch()) {
        if (handover.policy.recordFailure(now)) {
            Log::write("executable handover: the installed copy could not be started; this copy goes on without the "
                       "input tap and tries again every 60 s (said once in 10 min)");
        }
        return;
    }
    handover.handoverStarted = true;
    const int records = effects.remainderRecordCount();
    if (pendingTails > 0 || records > 0) {
        Log::write("executable handover: " + std::to_string(pendingTails) +
                   " dictation tail(s) still waited for their fields and " + std::to_string(records) +
                   " remainder record(s) were kept for the menu; both end here, the text is in history");
    }
    effects.serviceExit("the executable was replaced on disk; handing over to the installed copy");
}

bool keepsTapWhileBusy(bool busy, double now) {
    auto& handover = state();
    return !handover.handoverStarted && handover.policy.keepsTapWhileBusy(busy, now);
}

bool handoverStarted() {
    return state().handoverStarted;
}

const ExecutableHandoverPolicy& policy() {
    return state().policy;
}

} // namespace marlet::ExecutableHandover
