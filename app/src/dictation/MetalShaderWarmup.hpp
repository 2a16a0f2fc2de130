#pragma once

#include "platform/foundation/Defaults.hpp"

namespace marlet {

// The warm-up of the recogniser's GPU shaders in a child process, run while nothing needs the
// machine. Main thread.
namespace MetalShaderWarmup {

// Decides whether to run, skip or postpone the warm-up now, and starts it on a run.
void runIfNeeded(bool dictationInFlight, bool workerInUse, const platform::Defaults& defaults);

} // namespace MetalShaderWarmup
} // namespace marlet
