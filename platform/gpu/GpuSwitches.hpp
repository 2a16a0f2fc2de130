#pragma once

#include <atomic>

namespace marlet::platform::gpu {

// What tests make of the GPU, one set per platform: no device at all, shaders that never compile,
// a compositor that takes frames but never reports them presented.
struct GpuSwitches {
    std::atomic<bool> noDevice = false;
    std::atomic<bool> failingShader = false;
    std::atomic<bool> compositorStopped = false;

    static GpuSwitches& current();
};

} // namespace marlet::platform::gpu
