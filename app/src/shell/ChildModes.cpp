#include "shell/ChildModes.hpp"

#include "MetalShaderWarmupChild.hpp"
#include "NativeASRWorker.hpp"

namespace marlet::ChildModes {

// Both entries end the process themselves when their option is present.
void run(const std::vector<std::string>& arguments) {
    NativeASRWorker::isRequested(arguments);
    MetalShaderWarmupChild::run(arguments);
}

} // namespace marlet::ChildModes
