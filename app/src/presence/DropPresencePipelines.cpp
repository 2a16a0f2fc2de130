#include "presence/DropPresencePipelines.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropShader.hpp"

namespace marlet {
namespace {

std::shared_ptr<DropPresencePipelines> makeDropPresencePipelines() {
    auto device = platform::gpu::Device::systemDefault();
    auto queue = device ? device->makeCommandQueue() : nullptr;
    if (!queue) {
        Log::write("drop: Metal unavailable - top presence off");
        return nullptr;
    }
    auto library = device->makeLibrary(DropShader::source());
    if (!library) {
        Log::write("drop: shader failed to build - " + library.error().localizedDescription());
        return nullptr;
    }
    auto drop = device->makeRenderPipeline(**library, "dropVertex", "dropFragment",
                                           platform::gpu::PixelFormat::bgra8Unorm);
    if (!drop) {
        Log::write("drop: shader failed to build - " + drop.error().localizedDescription());
        return nullptr;
    }
    auto shared = std::make_shared<DropPresencePipelines>();
    shared->device = std::move(device);
    shared->queue = std::move(queue);
    shared->drop = std::move(*drop);
    return shared;
}

struct DropPresencePipelinesOnce {
    std::shared_ptr<DropPresencePipelines> pipelines = makeDropPresencePipelines();
};

} // namespace

std::shared_ptr<DropPresencePipelines> DropPresencePipelines::shared() {
    return platform::Platform::current().shared<DropPresencePipelinesOnce>().pipelines;
}

} // namespace marlet
