/*
 * Keeps the name of one missing function under a lock and reaches the platform's shared set of
 * switches; an empty name means that no function is missing.
 */
#include "platform/gpu/GpuSwitches.hpp"

#include "platform/runtime/Platform.hpp"

#include <utility>

namespace marlet::platform::gpu {

void GpuSwitches::setMissingFunction(std::string name) {
    std::lock_guard lock(mutex_);
    missingFunction_ = std::move(name);
}

bool GpuSwitches::isMissing(const std::string& function) const {
    std::lock_guard lock(mutex_);
    return !missingFunction_.empty() && function == missingFunction_;
}

GpuSwitches& GpuSwitches::current() {
    return Platform::current().shared<GpuSwitches>();
}

} // namespace marlet::platform::gpu
