#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <functional>
#include <memory>

namespace marlet::platform::gpu {

// The OpenGL context every GPU object of a device uses, current on the one thread of its queue:
// every GL call runs there.
class Renderer;

class Context {
public:
    // None when no display or no OpenGL 4.5 core context can be had.
    static std::shared_ptr<Context> make();
    Context(std::shared_ptr<Renderer> renderer, void* context);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Runs on the GPU's thread and waits.
    void sync(const std::function<void()>& work);
    void async(std::function<void()> work);
    // On the GPU's thread: the sampler that filters linearly and reads transparent black beyond a
    // texture's edges, made on first use and gone with the context.
    unsigned clampToZeroSampler();
    // The contexts of the process not yet let go.
    static int liveCount();

private:
    // Declared first, so that it goes after the queue whose thread used it.
    std::shared_ptr<Renderer> renderer_;
    void* context_;
    std::unique_ptr<DispatchQueue> queue_;
    unsigned clampToZeroSampler_ = 0;
};

} // namespace marlet::platform::gpu
