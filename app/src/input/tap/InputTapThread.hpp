#pragma once

#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace marlet {

// The thread "com.marlet.input-tap" that carries the event taps on its own run loop, with a 0.1 s
// heartbeat timer that proves it is alive. Started once; it runs as long as the process.
class InputTapThread {
public:
    static constexpr double heartbeatInterval = 0.1;

    static InputTapThread& shared();
    ~InputTapThread();

    // Main thread. Starts the thread once and returns once its run loop exists.
    void start(std::function<void()> heartbeat);
    // The thread's run loop; none before it runs.
    platform::RunLoop* loop() const;

private:
    mutable std::mutex lock_;
    std::unique_ptr<platform::Thread> thread_;
    platform::RunLoop* loop_ = nullptr;
    std::shared_ptr<platform::Timer> heartbeatTimer_;
    std::atomic<bool> stopping_ = false;
};

} // namespace marlet
