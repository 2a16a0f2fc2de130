/*
 * Measures how long the GPU shader library takes to become available, in a process that exists
 * only for that. Once the mode is recognised, each path ends in std::exit, so the caller gets
 * control back only with false.
 */
#include "MetalShaderWarmupChild.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace marlet::MetalShaderWarmupChild {

namespace {

// The names of the ggml libraries on this system.
constexpr const char* baseLibrary = "/libggml-base.so";
constexpr const char* metalLibrary = "/libggml-metal.so";

} // namespace

bool run(const std::vector<std::string>& arguments) {
    if (std::find(arguments.begin(), arguments.end(), "--warm-metal-shaders") == arguments.end()) {
        return false;
    }
    const auto runtime = std::find(arguments.begin(), arguments.end(), "--runtime");
    // The order of the tests matters: the element after "--runtime" is read only once it is known
    // to exist.
    if (runtime == arguments.end() || runtime + 1 == arguments.end() || !(runtime + 1)->starts_with('/')) {
        std::exit(2);
    }
    const std::string& folder = *(runtime + 1);
    // The base library goes first and global, so that the Metal library's references resolve.
    if (dlopen((folder + baseLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        std::exit(3);
    }
    void* metal = dlopen((folder + metalLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (metal == nullptr) {
        std::exit(3);
    }
    using DeviceGet = void* (*)(int);
    using LibraryGet = void* (*)(void*);
    // The casts are unchecked, so the two aliases must match the signatures of the library's
    // functions.
    const auto deviceGet = reinterpret_cast<DeviceGet>(dlsym(metal, "ggml_metal_device_get"));
    const auto libraryGet = reinterpret_cast<LibraryGet>(dlsym(metal, "ggml_metal_device_get_library"));
    if (deviceGet == nullptr || libraryGet == nullptr) {
        std::exit(3);
    }
    // Timing starts after both libraries are loaded, so the printed figure covers only the device
    // and its shader library.
    const auto started = std::chrono::steady_clock::now();
    void* device = deviceGet(0);
    if (device == nullptr || libraryGet(device) == nullptr) {
        std::exit(4);
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    std::printf("%.0f", elapsed.count());
    std::fflush(stdout);
    std::exit(0);
}

} // namespace marlet::MetalShaderWarmupChild
