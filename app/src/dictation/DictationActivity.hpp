#pragma once

#include <cstdint>

namespace marlet {

// The dictations in flight, from the press to the end of their delivery. Main thread.
namespace DictationActivity {

// Registers a dictation hold; its token ends it.
std::int64_t begin();
void end(std::int64_t token);
// Whether any dictation hold is registered.
bool isActive();

} // namespace DictationActivity
} // namespace marlet
