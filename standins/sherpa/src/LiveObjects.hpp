#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace marlet::standins::sherpa {

// The objects the library has handed out and not yet had back, by the pointer the caller holds. A
// call with a pointer the library does not know (freed already, or never its own) is a fault of
// the caller, which the stand-in reports loudly by aborting.
template <class T> class LiveObjects {
public:
    const void* add(const void* handle, std::unique_ptr<T> object) {
        const std::lock_guard lock(mutex_);
        objects_[handle] = std::move(object);
        return handle;
    }

    T& get(const void* handle, const char* function) {
        const std::lock_guard lock(mutex_);
        return *find(handle, function)->second;
    }

    std::unique_ptr<T> remove(const void* handle, const char* function) {
        const std::lock_guard lock(mutex_);
        const auto it = find(handle, function);
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    auto find(const void* handle, const char* function) {
        const auto it = objects_.find(handle);
        if (it == objects_.end()) {
            std::fprintf(stderr,
                         "sherpa-onnx stand-in: %s called with %p, which is not a live object of its kind\n",
                         function, handle);
            std::abort();
        }
        return it;
    }

    std::mutex mutex_;
    std::map<const void*, std::unique_ptr<T>> objects_;
};

} // namespace marlet::standins::sherpa
