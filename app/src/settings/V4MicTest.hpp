#pragma once

namespace marlet {

// The microphone test of the settings window.
namespace V4MicTest {

// A dictation starts: the test gives up the microphone.
void yieldToCapture();

} // namespace V4MicTest
} // namespace marlet
