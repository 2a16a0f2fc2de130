#include "dictation/MetalShaderWarmup.hpp"

namespace marlet {

// Least body: the shader warm-up is not built yet; no turn starts it.
void MetalShaderWarmup::runIfNeeded(bool, bool, const platform::Defaults&) {}

} // namespace marlet
