#pragma once

#include "dictation/DictationTrigger.hpp"
#include "input/DictationPressGesture.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>

namespace marlet {

// The running dictation recording and the press of the dictation and command keys. Main thread.
bool isDictationRecording();
bool isCommandRecording();
// The running recording was started in toggle mode.
bool recordingToggleMode();
// The dictation key's gesture in toggle mode.
DictationPressGesture& dictationPressGesture();

// The chord path: a key-down of a key binding of the dictation, command or polish hotkey; true when
// the event is consumed.
bool handleShortcutKeyDown(platform::EventType type, const platform::Event& event);
// `modeOverride`: 0 hold, 1 toggle, 2 the stored input mode.
void handleDictationKeyDown(bool isCommand, const std::optional<ShortcutBinding>& binding, int modeOverride,
                            const DictationTriggerPress& press);
void handleGestureKeyDown(const ShortcutBinding& binding, platform::Date at, bool otherModifiers,
                          const DictationTriggerPress& press);
void handleGestureKeyUp(std::int64_t keyCode, platform::Date at);

} // namespace marlet
