#pragma once

#include "platform/runtime/Date.hpp"

namespace marlet {

// The start-latency marks of the current press.
namespace DictationStartTiming {

// Anchors the marks of a press at its key-down date.
void begin(platform::Date keyDown);

} // namespace DictationStartTiming
} // namespace marlet
