#pragma once

#include <map>
#include <string>
#include <vector>

namespace marlet {

// The test switch that makes the microphone count as not granted: the argument
// "--microphone-grant-test" together with MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED=1.
namespace MicrophoneGrantInjection {

bool forcesNotGranted(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string, std::less<>>& environment);
// With the process's arguments (as noted at launch) and the platform's environment.
bool forcesNotGranted();
// The shell notes the process's arguments at launch.
void noteProcessArguments(std::vector<std::string> arguments);

} // namespace MicrophoneGrantInjection
} // namespace marlet
