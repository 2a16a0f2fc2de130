#pragma once

#include <memory>
#include <string>

namespace marlet {

// One recognition library loaded by path; unloaded when released. Function pointers taken from it
// are used only while it lives.
class NativeASRDynamicLibrary {
public:
    // Opens with every symbol bound now and kept local; throws "native-runtime-load-failed".
    static std::unique_ptr<NativeASRDynamicLibrary> open(const std::string& path);
    ~NativeASRDynamicLibrary();
    NativeASRDynamicLibrary(const NativeASRDynamicLibrary&) = delete;
    NativeASRDynamicLibrary& operator=(const NativeASRDynamicLibrary&) = delete;

    // The exported function `name`, or null.
    template <class F> F* find(const char* name) const { return reinterpret_cast<F*>(symbol(name)); }
    // The exported function `name`; throws "native-runtime-symbol-missing".
    template <class F> F* require(const char* name) const {
        return reinterpret_cast<F*>(requiredSymbol(name));
    }

private:
    explicit NativeASRDynamicLibrary(void* handle) : handle_(handle) {}
    void* symbol(const char* name) const;
    void* requiredSymbol(const char* name) const;

    void* handle_;
};

} // namespace marlet
