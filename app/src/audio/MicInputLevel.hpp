#pragma once

#include "audio/DictationMicrophone.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// Raises the chosen microphone's input volume to the target before dictation, never lowering it,
// never while a meeting records, and a Bluetooth microphone only at the dictation key press; finds
// out whether the microphone's level is adjustable at all. The device work runs on one serial
// queue; the answer is published on the main thread.
namespace MicInputLevel {

enum class Trigger { warmUp, settings, dictationStart };

inline constexpr std::string_view queueLabel = "com.marlet.microphone.input-level";
inline constexpr std::string_view supportDidChangeNotification = "MarletMicInputLevelSupportDidChange";

std::string_view rawValue(Trigger trigger);

// Main thread; returns at once. Without a microphone the chosen one is resolved on the queue.
void raiseIfNeeded(Trigger trigger, const std::optional<DictationMicrophone>& microphone = std::nullopt);
// Main thread: examines the chosen microphone without changing it, and publishes the answer.
void refreshSupport(Trigger trigger);
// Main thread: absent until a microphone was examined, and again when none was found.
std::optional<bool> adjustable();

} // namespace MicInputLevel
} // namespace marlet
