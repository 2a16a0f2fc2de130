#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace marlet::platform::gpu {

// What tests make of the GPU, one set per platform: no device at all, shaders that never compile,
// a compositor that takes frames but never reports them presented, an entry function that no
// library holds, command buffers that complete with an error, layers that give no drawable.
struct GpuSwitches {
    std::atomic<bool> noDevice = false;
    std::atomic<bool> failingShader = false;
    std::atomic<bool> compositorStopped = false;
    std::atomic<bool> failingCommandBuffers = false;
    std::atomic<bool> noDrawable = false;

    // Libraries lack the function of this name, as a source that left it out would.
    void setMissingFunction(std::string name);
    bool isMissing(const std::string& function) const;

    static GpuSwitches& current();

private:
    mutable std::mutex mutex_;
    std::string missingFunction_;
};

} // namespace marlet::platform::gpu
