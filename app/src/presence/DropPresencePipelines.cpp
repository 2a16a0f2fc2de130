/*
 * Hands out one process-wide set of GPU pipelines and holds it only weakly, so the callers' shared
 * pointers decide how long it lives. A request takes the lock, returns the living set if there is
 * one, and otherwise builds a new one from device to particle pipeline. The build is all or
 * nothing: the first step that fails ends it with null, and that result is remembered so later
 * requests don't compile shaders again.
 */
#include "presence/DropPresencePipelines.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropShader.hpp"
#include "presence/SolarPresenceMotion.hpp"

#include <expected>
#include <mutex>

namespace marlet {
namespace {

using platform::gpu::PixelFormat;

// The built pipeline, or none with the failure logged.
template <typename Pipeline>
std::shared_ptr<Pipeline>
builtOrLogged(std::expected<std::shared_ptr<Pipeline>, platform::gpu::GpuError> made) {
    if (!made) {
        Log::write("drop: shader failed to build - " + made.error().localizedDescription());
        return nullptr;
    }
    return std::move(*made);
}

std::shared_ptr<DropPresencePipelines> makeDropPresencePipelines() {
    auto device = platform::gpu::Device::systemDefault();
    auto queue = device ? device->makeCommandQueue() : nullptr;
    if (!queue) {
        Log::write("drop: Metal unavailable - top presence off");
        return nullptr;
    }
    auto shared = std::make_shared<DropPresencePipelines>();
    auto dropLibrary = builtOrLogged(device->makeLibrary(DropShader::source()));
    shared->drop = dropLibrary ? builtOrLogged(device->makeRenderPipeline(
                                     *dropLibrary, "dropVertex", "dropFragment", PixelFormat::bgra8Unorm))
                               : nullptr;
    auto solarLibrary =
        shared->drop ? builtOrLogged(device->makeLibrary(SolarPresenceMotion::shaderSource())) : nullptr;
    // A failed drop pipeline also ends here, because the solar library is only built once the drop
    // pipeline exists.
    if (!solarLibrary) {
        return nullptr;
    }
    // Each row refers to a member of the shared set, so assigning through it fills the set itself.
    // The formats must match the targets drawn into: rgba16Float for the scene and bloom textures,
    // bgra8Unorm for the view's layer.
    const struct {
        std::shared_ptr<platform::gpu::RenderPipeline>& pipeline;
        const char* fragment;
        PixelFormat format;
    } solarPasses[] = {{shared->solar, "solarGraceFragment", PixelFormat::rgba16Float},
                       {shared->solarBlur, "solarBlurFragment", PixelFormat::rgba16Float},
                       {shared->solarComposite, "solarCompositeFragment", PixelFormat::bgra8Unorm}};
    for (const auto& pass : solarPasses) {
        pass.pipeline = builtOrLogged(
            device->makeRenderPipeline(*solarLibrary, "solarVertex", pass.fragment, pass.format));
        if (!pass.pipeline) {
            return nullptr;
        }
    }
    shared->solarMotes = device->makeBuffer(SolarPresenceMotion::moteCount * SolarPresenceMotion::moteBytes);
    if (!solarLibrary->hasFunction("solarGraceParticles") || !shared->solarMotes) {
        Log::write("drop: particle kernel failed to build - top presence off");
        return nullptr;
    }
    shared->solarParticles = builtOrLogged(device->makeComputePipeline(*solarLibrary, "solarGraceParticles"));
    if (!shared->solarParticles) {
        return nullptr;
    }
    // Moved in last, since every step above still uses the local device.
    shared->device = std::move(device);
    shared->queue = std::move(queue);
    return shared;
}

struct LiveDropPresencePipelines {
    std::mutex mutex;
    std::weak_ptr<DropPresencePipelines> pipelines;
    bool failed = false;
};

} // namespace

std::shared_ptr<DropPresencePipelines> DropPresencePipelines::shared() {
    auto& live = platform::Platform::current().shared<LiveDropPresencePipelines>();
    std::lock_guard lock(live.mutex);
    if (live.failed) {
        return nullptr;
    }
    if (auto pipelines = live.pipelines.lock()) {
        return pipelines;
    }
    auto made = makeDropPresencePipelines();
    // A failure sticks for as long as this state lives, while an expired weak pointer only leads
    // to a rebuild. The lock is held through the build, so two first callers can't both build.
    live.failed = !made;
    live.pipelines = made;
    return made;
}

} // namespace marlet
