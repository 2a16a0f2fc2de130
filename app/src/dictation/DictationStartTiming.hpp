#pragma once

#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The start-latency marks of the current press, from the key-down on. Any thread.
namespace DictationStartTiming {

// Anchors the marks of a press at its key-down date.
void begin(platform::Date keyDown);
// Records the first mark of that name since the press; later ones are ignored.
void mark(std::string_view name);
void mark(std::string_view name, platform::Date at);
// The names marked since the press, in order.
std::vector<std::string> marks();
// The log line of the marks, when there are any.
std::optional<std::string> report();

} // namespace DictationStartTiming
} // namespace marlet
