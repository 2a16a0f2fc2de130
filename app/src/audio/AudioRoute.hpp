#pragma once

#include <functional>
#include <string>

namespace marlet {

// Notices changes of the audio devices and of the default input and output, and once a burst of
// them has settled for half a second, refreshes the microphone list and calls its handler. Main
// thread, except `defaultInputName`.
namespace AudioRoute {

inline constexpr double settleDelay = 0.5;

// Installs the listeners once per process; later calls do nothing.
void install(std::function<void()> changeHandler);
// The default input device's name, "device <id>" without a readable name, "no device" without one.
std::string defaultInputName();

} // namespace AudioRoute
} // namespace marlet
