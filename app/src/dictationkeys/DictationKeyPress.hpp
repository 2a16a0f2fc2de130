#pragma once

#include "dictation/DictationTrigger.hpp"
#include "dictationkeys/DictationPressGesture.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>

namespace marlet {

// The press of the dictation and command keys: a running recording or a logged refusal. Main thread.
bool isDictationRecording();
// Also tells early capture, which starts nothing of its own while a recording runs.
void setDictationRecording(bool recording);
bool isCommandRecording();
// The onboarding's practice runs a capture of its own: the keys take it for a toggle dictation of the
// dictation key, so its second press ends it. `setDictationRecording(false)` ends it.
void beginPracticeCapture();
// The running recording was started in toggle mode.
bool recordingToggleMode();
// The dictation key's gesture in toggle mode.
DictationPressGesture& dictationPressGesture();
// The onboarding's practice ended: a gesture begun in its scope starts afresh.
void resetDictationPressGesture();
// The focus snapshot's field is a password field.
bool isFocusedFieldSecure();

// The chord path: a key-down of a key binding of the dictation, command or polish hotkey; true when
// the event is consumed.
bool handleShortcutKeyDown(platform::EventType type, const platform::Event& event);
// `modeOverride`: 0 hold, 1 toggle, 2 the stored input mode.
void handleDictationKeyDown(bool isCommand, const std::optional<ShortcutBinding>& binding, int modeOverride,
                            const DictationTriggerPress& press);
// The dictation key's toggle-mode gesture.
void handleGestureKeyDown(const ShortcutBinding& binding, platform::Date at, bool otherModifiers,
                          const DictationTriggerPress& press);
void handleGestureKeyUp(std::int64_t keyCode, platform::Date at);

} // namespace marlet
