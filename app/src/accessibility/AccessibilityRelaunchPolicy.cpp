#include "accessibility/AccessibilityRelaunchPolicy.hpp"

namespace marlet {

AccessibilityRelaunchPolicy::Decision AccessibilityRelaunchPolicy::decide(const Situation& situation) {
    if (!situation.runsFromAppBundle) {
        return Decision::never("not-an-app-bundle");
    }
    if (!situation.restartEnabled) {
        return Decision::never("switched-off");
    }
    if (situation.sinceLastRelaunch && *situation.sinceLastRelaunch < minimumDistance) {
        return Decision::never("already-relaunched");
    }
    if (situation.updateInProgress) {
        return Decision::never("update-in-progress");
    }
    if (situation.capturing) {
        return Decision::wait("capture");
    }
    if (situation.dictationInFlight) {
        return Decision::wait("dictation-in-flight");
    }
    if (situation.meetingRecording) {
        return Decision::wait("meeting-recording");
    }
    if (situation.modelWork) {
        return Decision::wait("model-work");
    }
    if (situation.tourActive) {
        return Decision::wait("tour");
    }
    return Decision::relaunch();
}

} // namespace marlet
