#include "platform/gpu/Renderer.hpp"

#include "platform/foundation/HeapMemory.hpp"

#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <sys/mman.h>

namespace marlet::platform::gpu {
namespace {

// Every context holds the display; the first initialises it, the last terminates it, both under the
// one lock so that a context made while the last one goes waits for the display to be whole again.
struct Display {
    std::mutex mutex;
    int holders = 0;
    EGLDisplay display = EGL_NO_DISPLAY;
    // What the process mapped before the renderer first came: what it maps besides stays mapped.
    std::optional<std::set<std::string>> librariesBefore;
};

Display& shared() {
    static Display instance;
    return instance;
}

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

std::set<std::string> mappedFiles() {
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (const auto slash = line.find('/'); slash != std::string::npos) {
            files.insert(line.substr(slash));
        }
    }
    return files;
}

// Part of the renderer cannot be unloaded (its compiler is linked never to be), so its code stays
// mapped after the display is gone. Its read-only mappings that hold no private page are the
// file's bytes alone: dropping them costs nothing but a fault when the renderer comes back.
void dropCleanPagesOfLibrariesMappedSince(const std::set<std::string>& before) {
    std::ifstream smaps("/proc/self/smaps");
    struct Mapping {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        bool candidate = false;
    } mapping;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Anonymous:") {
            long kilobytes = -1;
            fields >> kilobytes;
            if (mapping.candidate && kilobytes == 0) {
                ::madvise(reinterpret_cast<void*>(mapping.from), mapping.to - mapping.from, MADV_DONTNEED);
            }
            mapping.candidate = false;
            continue;
        }
        const auto dash = first.find('-');
        if (first.empty() || first.back() == ':' || dash == std::string::npos) {
            continue;
        }
        std::string perms, offset, device, inode, path;
        fields >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        mapping.from = std::stoull(first.substr(0, dash), nullptr, 16);
        mapping.to = std::stoull(first.substr(dash + 1), nullptr, 16);
        mapping.candidate =
            path.starts_with('/') && !before.contains(path) && perms.size() > 1 && perms[1] != 'w';
    }
}

} // namespace

std::shared_ptr<Renderer> Renderer::acquire() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (state.holders == 0) {
        limitRasterizerThreads();
        if (!state.librariesBefore) {
            state.librariesBefore = mappedFiles();
        }
        EGLDisplay display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
            return nullptr;
        }
        state.display = display;
    }
    ++state.holders;
    return std::shared_ptr<Renderer>(new Renderer(state.display));
}

bool Renderer::isLoaded() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    return state.holders > 0;
}

Renderer::~Renderer() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (--state.holders > 0) {
        return;
    }
    // Ends the rasteriser's and the shader cache's threads and unloads the driver.
    eglTerminate(state.display);
    state.display = EGL_NO_DISPLAY;
    dropCleanPagesOfLibrariesMappedSince(*state.librariesBefore);
    HeapMemory::releaseFreePages();
}

} // namespace marlet::platform::gpu
