#include "input/DictationKeyPress.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct PressState {
    DictationPressGesture gesture;
};

} // namespace

// Least body: recordings are not started yet: no press starts one, so none is ever running.
bool isDictationRecording() {
    return false;
}
bool isCommandRecording() {
    return false;
}
bool recordingToggleMode() {
    return false;
}

DictationPressGesture& dictationPressGesture() {
    return platform::Platform::current().shared<PressState>().gesture;
}

bool handleShortcutKeyDown(platform::EventType, const platform::Event&) {
    return false;
}
void handleDictationKeyDown(bool, const std::optional<ShortcutBinding>&, int, const DictationTriggerPress&) {}
void handleGestureKeyDown(const ShortcutBinding&, platform::Date, bool, const DictationTriggerPress&) {}
void handleGestureKeyUp(std::int64_t, platform::Date) {}

} // namespace marlet
