#include "platform/gpu/Context.hpp"

#include "platform/gpu/Gl.hpp"
#include "platform/gpu/Renderer.hpp"

#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace marlet::platform::gpu {
namespace {

std::atomic<int> liveContexts = 0;

// The threads that end a queue and let the renderer go after the last holder let go on the GPU's
// own thread. The process must not exit under one: the driver unloading, or the thread's own driver
// state going at its end, while the exit handlers run touches what they free. So the exit joins
// them. Never destroyed, as the exit handler still uses it.
class Teardowns {
public:
    static Teardowns& shared() {
        static auto* const teardowns = new Teardowns;
        return *teardowns;
    }
    void start(std::function<void()> work) {
        static std::once_flag joinsAtExit;
        std::call_once(joinsAtExit, [] { std::atexit([] { shared().joinAll(); }); });
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            for (auto it = running_.begin(); it != running_.end();) {
                if (it->ended->load()) {
                    ended.push_back(std::move(it->thread));
                    it = running_.erase(it);
                } else {
                    ++it;
                }
            }
            auto flag = std::make_shared<std::atomic<bool>>(false);
            running_.push_back({std::thread([work = std::move(work), flag] {
                                    work();
                                    *flag = true;
                                }),
                                flag});
        }
        for (auto& thread : ended) {
            thread.join();
        }
    }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void joinAll() {
        std::vector<Running> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(running_);
        }
        for (auto& running : all) {
            running.thread.join();
        }
    }
    std::mutex mutex_;
    std::vector<Running> running_;
};

} // namespace

std::shared_ptr<Context> Context::make() {
    auto renderer = Renderer::acquire();
    if (!renderer || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return nullptr;
    }
    EGLDisplay display = renderer->display();
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        return nullptr;
    }
    auto made = std::make_shared<Context>(std::move(renderer), context);
    bool current = false;
    made->sync(
        [&] { current = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE; });
    return current ? made : nullptr;
}

Context::Context(std::shared_ptr<Renderer> renderer, void* context)
    : renderer_(std::move(renderer)), context_(context),
      queue_(std::make_unique<DispatchQueue>("com.marlet.gpu", QualityOfService::userInitiated)) {
    ++liveContexts;
}

Context::~Context() {
    auto release = [display = renderer_->display(), context = context_] {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        // The thread's own EGL state goes with it, or the display could never be let go wholly.
        eglReleaseThread();
    };
    if (!queue_->isCurrent()) {
        queue_->sync(release);
        --liveContexts;
        return;
    }
    // The last holder let go on the GPU's own thread, which cannot wait for itself: another thread
    // ends the queue once this block returns, and then lets the renderer go.
    release();
    // std::function needs a copyable block: the queue and the renderer travel in a shared holder.
    auto held = std::make_shared<std::pair<std::unique_ptr<DispatchQueue>, std::shared_ptr<Renderer>>>(
        std::move(queue_), std::move(renderer_));
    Teardowns::shared().start([held] {
        held->first.reset();
        held->second.reset();
    });
    --liveContexts;
}

int Context::liveCount() {
    return liveContexts;
}

void Context::sync(const std::function<void()>& work) {
    queue_->sync(work);
}

void Context::async(std::function<void()> work) {
    queue_->async(std::move(work));
}

unsigned Context::clampToZeroSampler() {
    if (clampToZeroSampler_ == 0) {
        glCreateSamplers(1, &clampToZeroSampler_);
        glSamplerParameteri(clampToZeroSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(clampToZeroSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(clampToZeroSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glSamplerParameteri(clampToZeroSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const GLfloat transparent[4] = {0, 0, 0, 0};
        glSamplerParameterfv(clampToZeroSampler_, GL_TEXTURE_BORDER_COLOR, transparent);
    }
    return clampToZeroSampler_;
}

} // namespace marlet::platform::gpu
