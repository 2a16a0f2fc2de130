#include "platform/gpu/GpuSwitches.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet::platform::gpu {

GpuSwitches& GpuSwitches::current() {
    return Platform::current().shared<GpuSwitches>();
}

} // namespace marlet::platform::gpu
