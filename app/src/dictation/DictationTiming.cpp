#include "dictation/DictationTiming.hpp"

namespace marlet {

// Dictations are not timed yet.
void DictationTiming::keyUp(platform::Date) {}

} // namespace marlet
