#pragma once

#include "delivery/DictationSubmitIntent.hpp"
#include "dictation/DictationEscapeCancel.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>

namespace marlet {

// The release of the dictation key: the end of the recording after its capture tail. Main thread.

// Stops the running recording as a release: with a pending Return to submit, dropped, or cancelled
// by Escape.
void handleDictationKeyUp(const std::optional<DictationSubmitIntent>& submit = std::nullopt,
                          bool drop = false,
                          std::optional<DictationEscapeCancel::Outcome> escape = std::nullopt);
// While another copy owns the key tap: stops a running modifier-key recording when its key is released.
void handleReleaseWhileRuntimePeer(platform::EventType type, const platform::Event& event,
                                   platform::Date arrival);
// Whether a capture tail is still pending.
bool pendingCaptureTail();

} // namespace marlet
