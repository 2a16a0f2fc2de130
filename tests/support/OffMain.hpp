#pragma once

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <utility>

namespace marlet::testing {

// Runs `work` off the main thread and waits for what it gives, as the app runs what may not run there
// (the reading of a text's secrets): on a serial queue of the test's platform, or in place where no
// platform makes the caller the main thread.
template <class Work> auto offMain(Work&& work) -> decltype(work()) {
    if (!platform::Thread::isMainThread()) {
        return work();
    }
    struct Queue {
        platform::DispatchQueue queue{"com.marlet.tests.off-main"};
    };
    return platform::Platform::current().shared<Queue>().queue.syncValue(std::forward<Work>(work));
}

} // namespace marlet::testing
