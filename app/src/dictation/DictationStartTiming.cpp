#include "dictation/DictationStartTiming.hpp"

namespace marlet {

// Least body: start latency is not measured yet.
void DictationStartTiming::begin(platform::Date) {}

} // namespace marlet
