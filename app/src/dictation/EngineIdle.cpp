#include "dictation/EngineIdle.hpp"

namespace marlet::EngineIdle {

// Least body: no in-process recogniser is loaded yet, so there is nothing to release.
void arm() {}

} // namespace marlet::EngineIdle
