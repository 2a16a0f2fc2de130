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
    // Wakes the loop now and then, so a condition that no event announces (a file another process
    // writes) is seen too, and once more at the expiry.
    std::thread watchdog([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return returned; })) {
            if (std::chrono::steady_clock::now() >= deadline) {
                expired = true;
            }
            loop.perform([] {});
            if (expired) {
                return;
            }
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
