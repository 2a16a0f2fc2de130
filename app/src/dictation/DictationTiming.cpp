#include "dictation/DictationTiming.hpp"

namespace marlet {

// Least body: dictations are not timed yet.
void DictationTiming::keyUp(platform::Date) {}

} // namespace marlet
