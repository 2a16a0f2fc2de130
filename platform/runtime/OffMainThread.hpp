#pragma once

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <type_traits>

namespace marlet::platform {

// Runs `work`, a store's look at its files or its write, where no main thread reads or flushes a
// file: asked on the main thread of a platform, on the serial queue `queue()` gives, the main thread
// waiting for its outcome; anywhere else, at once on the caller's thread.
template <class Queue, class Work> auto offMainThread(Queue&& queue, Work&& work) -> decltype(work()) {
    if (!Platform::exists() || !Thread::isMainThread()) {
        return work();
    }
    if constexpr (std::is_void_v<decltype(work())>) {
        (void)queue().sync(work); // a store's queue lives with the platform: it runs what it is given
    } else {
        return queue().syncValue(work);
    }
}

} // namespace marlet::platform
