#pragma once

#include "audio/DictationDeliveryHook.hpp"
#include "delivery/DictationSubmitIntent.hpp"
#include "dictation/DictationEscapeCancel.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <memory>
#include <optional>

namespace marlet {

// The end of a recording: the release of the dictation or command key (or a gesture stop, the key
// watchdog, Escape, the storage reserve), the capture tail that lets the last syllable in, the
// hand-over of the finished file to the dictation pipeline, and the loss of a recording. Main thread.

// Stops the running recording as a release: with a pending Return to submit (`releaseInfo`), dropped
// by a double tap, cancelled by Escape, or stopped by the storage reserve with its hook.
void handleDictationKeyUp(const std::optional<DictationSubmitIntent>& releaseInfo = std::nullopt,
                          bool drop = false,
                          std::optional<DictationEscapeCancel::Outcome> escape = std::nullopt,
                          std::shared_ptr<DictationDeliveryHook> storageHook = nullptr);
// Whether a capture tail is still pending.
bool pendingCaptureTail();
// A new press finishes the previous capture first: the pending tail runs now.
void runPendingCaptureTail();
// The recorder's callback when the rebuilt microphone route also rejected capture.
void abandonLostRecording();
// The recorder's callback when the storage reserve was crossed mid-dictation.
void storageStop();
// While another copy owns the key tap: stops a running modifier-key recording when its key is released.
void handleReleaseWhileRuntimePeer(platform::EventType type, const platform::Event& event,
                                   platform::Date arrival);

} // namespace marlet
