#pragma once

#include <string>

namespace marlet::NativeASRModelPrefetch {

// Advises the system to read the model file ahead; whether the advice was accepted.
bool prefetch(const std::string& modelPath);

} // namespace marlet::NativeASRModelPrefetch
