#pragma once

#include "platform/runtime/Date.hpp"

namespace marlet {

// The timing record of the current dictation.
namespace DictationTiming {

// Records the key-up time of the current dictation.
void keyUp(platform::Date at);

} // namespace DictationTiming
} // namespace marlet
