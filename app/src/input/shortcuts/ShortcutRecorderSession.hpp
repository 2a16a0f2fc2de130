#pragma once

#include <functional>

namespace marlet {

// Whether a shortcut recorder is capturing keys. While it is, the keys reach the recorder: no
// dictation, command or polish shortcut fires, early capture holds no keys and the clipboard history
// shortcut opens nothing. Main thread.
namespace ShortcutRecorderSession {

bool isActive();

// The input tap installs its hand-over of the early-capture keys here; it runs at each change of
// the recording state.
void setKeySync(std::function<void()> syncEarlyCaptureKeys);

} // namespace ShortcutRecorderSession

// Called with true when a recorder starts capturing keys and with false when it stops; setting the
// same value again does nothing.
void setShortcutRecordingActive(bool active);

} // namespace marlet
