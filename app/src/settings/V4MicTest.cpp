#include "settings/V4MicTest.hpp"

namespace marlet {

// Least body: the settings microphone test is not built yet, so it never holds the microphone.
void V4MicTest::yieldToCapture() {}

} // namespace marlet
