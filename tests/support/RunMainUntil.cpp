#include "tests/support/RunMainUntil.hpp"

#include "platform/runtime/RunLoop.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace marlet::testing {

bool runMainUntil(const std::function<bool()>& done, double realSeconds) {
    auto& loop = platform::RunLoop::main();
    std::mutex mutex;
    std::condition_variable finished;
    bool returned = false;
    std::atomic<bool> expired = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return returned; })) {
            expired = true;
            loop.perform([] {}); // wakes the loop so it sees the expiry
        }
    });
    bool met = false;
    loop.runMode(platform::RunLoopMode::defaultMode, std::nullopt, [&] {
        met = done();
        return met || expired;
    });
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    finished.notify_all();
    watchdog.join();
    return met;
}

} // namespace marlet::testing
