#pragma once

#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Thread.hpp"

#include <atomic>
#include <functional>

namespace marlet::testing {

// Runs `work` on a thread of its own, as the app runs a store's reads and writes off the main thread,
// moving the clock on by quiet moments while it is not done, so that what waits for a file to settle
// gets its answer. Whether it was done within `moments` of them; it is waited for either way.
inline bool runOffTheMainThread(platform::ManualClock& clock, const std::function<void()>& work,
                                int moments = 40) {
    std::atomic<bool> done = false;
    platform::Thread thread("off the main thread", [&] {
        work();
        done = true;
    });
    clock.runUntilIdle();
    for (int moment = 0; moment < moments && !done; ++moment) {
        clock.advance(platform::SettledRead::quiet);
    }
    const bool finished = done;
    thread.join();
    return finished;
}

} // namespace marlet::testing
