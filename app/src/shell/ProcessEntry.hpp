#pragma once

#include "shell/LaunchHooks.hpp"

#include <string>
#include <vector>

// What Marlet's process does from its entry to its end: the child modes, the handover's arrival, the
// signals, the platform, the launch and the main loop. Marlet's main calls it; so does a test program
// that runs the same launch with hooks of its own.
namespace marlet::ProcessEntry {

// The process's exit status.
int run(std::vector<std::string> arguments, const LaunchHooks& hooks = {});

} // namespace marlet::ProcessEntry
