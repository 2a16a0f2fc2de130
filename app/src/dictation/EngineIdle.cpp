#include "dictation/EngineIdle.hpp"

namespace marlet::EngineIdle {

// Least body: no in-process recogniser is loaded yet, so there is nothing to release or ready.
void arm() {}
void touchDictation() {}
void prepareForDictation() {}

} // namespace marlet::EngineIdle
