#include "input/DictationKeyRelease.hpp"

namespace marlet {

// Least body: no recording is ever running yet, so a release has nothing to stop and no tail is pending.
void handleDictationKeyUp(const std::optional<DictationSubmitIntent>&, bool,
                          std::optional<DictationEscapeCancel::Outcome>) {}
void handleReleaseWhileRuntimePeer(platform::EventType, const platform::Event&, platform::Date) {}
bool pendingCaptureTail() {
    return false;
}

} // namespace marlet
