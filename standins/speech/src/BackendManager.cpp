/*
 * Picks the compute device once, at construction: a borrowed backend wins, then the requested GPU,
 * then the CPU, which also steps in when no GPU is found.
 */
#include "nemo_speech/asr.hpp"

extern "C" {
void* ggml_metal_device_get(int index);
ggml_backend* ggml_backend_cpu_init(void);
}

namespace ggml_runtime {

BackendManager::BackendManager(bool useGpu, int gpuDevice, std::string, ggml_backend* borrowed) {
    if (borrowed != nullptr) {
        // usesGpu_ stays false here, whatever useGpu asked for.
        device_ = borrowed;
        return;
    }
    if (useGpu) {
        device_ = ggml_metal_device_get(gpuDevice);
        usesGpu_ = device_ != nullptr;
    }
    if (device_ == nullptr) {
        device_ = ggml_backend_cpu_init();
    }
}

BackendManager::~BackendManager() = default;

} // namespace ggml_runtime
