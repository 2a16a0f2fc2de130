#pragma once

namespace marlet {

// The dictations in flight, from the press to the end of their delivery.
namespace DictationActivity {

// Whether any dictation hold is registered.
bool isActive();

} // namespace DictationActivity
} // namespace marlet
