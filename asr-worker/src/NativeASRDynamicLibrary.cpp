/*
 * Wraps dlopen, dlsym and dlclose so that one object owns one library handle, and a failed load or
 * a missing required function becomes a worker failure with a fixed reason.
 */
#include "NativeASRDynamicLibrary.hpp"

#include "NativeASRWorkerFailure.hpp"

#include <dlfcn.h>

namespace marlet {

std::unique_ptr<NativeASRDynamicLibrary> NativeASRDynamicLibrary::open(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw NativeASRWorkerFailure("native-runtime-load-failed");
    }
    // The constructor is private, so make_unique cannot be used here.
    return std::unique_ptr<NativeASRDynamicLibrary>(new NativeASRDynamicLibrary(handle));
}

NativeASRDynamicLibrary::~NativeASRDynamicLibrary() {
    dlclose(handle_);
}

void* NativeASRDynamicLibrary::symbol(const char* name) const {
    return dlsym(handle_, name);
}

void* NativeASRDynamicLibrary::requiredSymbol(const char* name) const {
    void* found = symbol(name);
    if (found == nullptr) {
        throw NativeASRWorkerFailure("native-runtime-symbol-missing");
    }
    return found;
}

} // namespace marlet
