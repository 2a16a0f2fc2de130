#pragma once

#include <string>
#include <vector>

namespace marlet::MetalShaderWarmupChild {

// The shader warm-up mode of both executables: when "--warm-metal-shaders" is among `arguments`,
// loads the ggml libraries from the "--runtime" folder, obtains the GPU device and its shader
// library, prints the milliseconds that took and ends the process (0 done, 2 usage, 3 a library or
// symbol missing, 4 no device or no shader library). Otherwise returns false.
bool run(const std::vector<std::string>& arguments);

} // namespace marlet::MetalShaderWarmupChild
