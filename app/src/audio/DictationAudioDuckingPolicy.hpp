#pragma once

#include "audio/DictationMicrophone.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace marlet {

// When a dictation press leaves other audio alone, and the line it logs.
namespace DictationAudioDuckingPolicy {

inline constexpr std::string_view meetingLine = "audio ducking skipped: Marlet is recording a meeting";
inline constexpr std::string_view outputKindLine =
    "audio ducking skipped: output is not a speaker, headphones or Bluetooth";
inline constexpr std::string_view headsetLine =
    "audio ducking skipped: the Bluetooth headset microphone records (headset mode)";

// Only a built-in speaker or headphones, or a Bluetooth output, is lowered; and not a Bluetooth
// output while a Bluetooth microphone records, where the headset's call mode owns the volume. The
// dictation microphone is resolved only for a Bluetooth output.
std::optional<std::string_view>
outputSkipLine(bool outputIsSpeakerHeadphonesOrBluetooth, bool outputIsBluetooth,
               const std::function<std::optional<DictationMicrophone>()>& selectedMicrophone);

} // namespace DictationAudioDuckingPolicy
} // namespace marlet
