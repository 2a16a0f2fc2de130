#include "dictation/DictationStartTiming.hpp"

namespace marlet {

// Start latency is not measured yet.
void DictationStartTiming::begin(platform::Date) {}

} // namespace marlet
