/*
 * Holds the recording flag and the key hand-over in one object shared through the current
 * platform, and runs the hand-over when the flag really changes.
 */
#include "input/shortcuts/ShortcutRecorderSession.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

namespace {

struct RecordingState {
    bool isActive = false;
    std::function<void()> syncEarlyCaptureKeys;
};

RecordingState& recordingState() {
    return platform::Platform::current().shared<RecordingState>();
}

} // namespace

bool ShortcutRecorderSession::isActive() {
    return recordingState().isActive;
}

void ShortcutRecorderSession::setKeySync(std::function<void()> syncEarlyCaptureKeys) {
    recordingState().syncEarlyCaptureKeys = std::move(syncEarlyCaptureKeys);
}

void setShortcutRecordingActive(bool active) {
    auto& current = recordingState();
    if (current.isActive == active) {
        return;
    }
    // Set before the callback runs, so that a callback asking `isActive` gets the new value.
    current.isActive = active;
    if (current.syncEarlyCaptureKeys) {
        current.syncEarlyCaptureKeys();
    }
}

} // namespace marlet
