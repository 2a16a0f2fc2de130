#include "input/tap/InputTapThread.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"

namespace marlet {

InputTapThread& InputTapThread::shared() {
    return platform::Platform::current().shared<InputTapThread>();
}

// The process ends the thread; a platform that goes away (a test's) stops its loop and joins it.
InputTapThread::~InputTapThread() {
    std::unique_ptr<platform::Thread> thread;
    {
        std::lock_guard guard(lock_);
        if (heartbeatTimer_) {
            heartbeatTimer_->invalidate();
        }
        stopping_ = true;
        if (loop_) {
            loop_->perform([] {});
        }
        thread = std::move(thread_);
    }
}

void InputTapThread::start(std::function<void()> heartbeat) {
    platform::Semaphore running;
    {
        std::lock_guard guard(lock_);
        if (thread_) {
            return;
        }
        thread_ = std::make_unique<platform::Thread>(
            "com.marlet.input-tap", [this, &running, heartbeat = std::move(heartbeat)] {
                platform::RunLoop& loop = platform::RunLoop::current();
                auto timer = loop.scheduleTimer(
                    heartbeatInterval, true, [heartbeat](platform::Timer&) { heartbeat(); },
                    platform::RunLoopModes::common());
                {
                    std::lock_guard guard(lock_);
                    loop_ = &loop;
                    heartbeatTimer_ = timer;
                }
                running.signal();
                loop.runMode(platform::RunLoopMode::defaultMode, std::nullopt,
                             [this] { return stopping_.load(); });
            });
    }
    running.wait();
}

platform::RunLoop* InputTapThread::loop() const {
    std::lock_guard guard(lock_);
    return loop_;
}

} // namespace marlet
