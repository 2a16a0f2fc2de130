#include "platform/gpu/Context.hpp"

#include "platform/gpu/Gl.hpp"

#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace marlet::platform::gpu {
namespace {

// The software rasteriser takes a thread per core otherwise; three keep a frame quick without
// crowding the machine.
void limitRasterizerThreads() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* threads = std::getenv("LP_NUM_THREADS");
        if (threads == nullptr || std::atoi(threads) > 3 || std::atoi(threads) < 1) {
            ::setenv("LP_NUM_THREADS", "3", 1);
        }
    });
}

EGLDisplay surfacelessDisplay() {
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    std::call_once(once, [] {
        EGLDisplay candidate =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (candidate != EGL_NO_DISPLAY && eglInitialize(candidate, &major, &minor) == EGL_TRUE) {
            display = candidate;
        }
    });
    return display;
}

} // namespace

std::shared_ptr<Context> Context::make() {
    limitRasterizerThreads();
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return nullptr;
    }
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
    auto made = std::make_shared<Context>(display, context);
    bool current = false;
    made->sync(
        [&] { current = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE; });
    return current ? made : nullptr;
}

Context::Context(void* display, void* context)
    : display_(display), context_(context),
      queue_(std::make_unique<DispatchQueue>("com.marlet.gpu", QualityOfService::userInitiated)) {}

Context::~Context() {
    auto release = [display = display_, context = context_] {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    };
    if (!queue_->isCurrent()) {
        queue_->sync(release);
        return;
    }
    // The last holder let go on the GPU's own thread, which cannot wait for itself: another thread
    // ends the queue once this block returns.
    release();
    std::thread([queue = std::move(queue_)]() mutable { queue.reset(); }).detach();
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
