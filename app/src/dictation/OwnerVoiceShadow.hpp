#pragma once

#include <string>

namespace marlet {

// The owner-voice shadow check: the audio of a succeeded dictation, compared in the background
// with the owner's voice while the check is on.
namespace OwnerVoiceShadow {

void observe(const std::string& audio);

} // namespace OwnerVoiceShadow
} // namespace marlet
