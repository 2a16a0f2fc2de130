#include "input/tap/ExecutableHandover.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::ExecutableHandover {
namespace {

struct State {
    ExecutableHandoverPolicy policy;
    bool handoverStarted = false;
    bool attempting = false;
    std::optional<platform::FileIdentity> refused;
    // The refused executable stood at the path at the last attempt.
    bool refusedStands = false;
    bool refusalTold = false;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

// The pause before the next try counts from this try, `triedAt`.
void answered(bool cameUp, int pendingTails, double triedAt, const Effects& effects) {
    auto& handover = state();
    handover.attempting = false;
    if (!cameUp) {
        if (handover.policy.recordFailure(triedAt)) {
            Log::write(
                "executable handover: the installed copy did not come up; this copy goes on without the "
                "input tap and tries again after 60 s, each pause twice the one before up to an hour "
                "(said once)");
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

} // namespace

void attempt(bool busy, int pendingTails, double now, const Effects& effects) {
    auto& handover = state();
    if (handover.handoverStarted || handover.attempting || !handover.policy.shouldAttempt(busy, now)) {
        return;
    }
    auto executable = effects.executablePath();
    if (!executable || !effects.isExecutable(*executable)) {
        return;
    }
    handover.refusedStands = handover.refused && platform::FileIdentity::of(*executable) == *handover.refused;
    if (handover.refusedStands) {
        if (!handover.refusalTold) {
            handover.refusalTold = true;
            Log::write("executable handover: the installed copy at " + executable->string() +
                       " did not run its launch to its end; this copy goes on with the input tap until "
                       "another is installed there");
        }
        return;
    }
    handover.attempting = true;
    effects.startRelaunch(
        [pendingTails, now, effects](bool cameUp) { answered(cameUp, pendingTails, now, effects); });
}

bool keepsTapWhileBusy(bool busy, double now) {
    auto& handover = state();
    return !handover.handoverStarted &&
           (handover.refusedStands || handover.policy.keepsTapWhileBusy(busy, now));
}

void refuse(const platform::FileIdentity& installed) {
    state().refused = installed;
}

bool handoverStarted() {
    return state().handoverStarted;
}

const ExecutableHandoverPolicy& policy() {
    return state().policy;
}

} // namespace marlet::ExecutableHandover
