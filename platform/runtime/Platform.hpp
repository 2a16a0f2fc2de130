#pragma once

#include "platform/runtime/Activity.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <vector>

namespace marlet::platform {

// The one process-wide object that holds the active implementations: the clock, the main loop and
// queues, and every shared instance. Production `main` makes one with the system clock; each test
// makes a fresh one, so nothing survives from one test to the next. It is made on the thread that
// becomes the main thread.
class Platform {
public:
    explicit Platform(std::shared_ptr<Clock> clock);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform& current();
    static bool exists();

    Clock& clock() { return *clock_; }
    template <class C> C& clockAs() { return dynamic_cast<C&>(*clock_); }
    Activity& activity() { return activity_; }
    RunLoop& mainLoop() { return *mainLoop_; }
    DispatchQueue& mainQueue() { return *mainQueue_; }
    DispatchQueue& globalQueue(QualityOfService qos);
    std::thread::id mainThread() const { return mainThread_; }
    // True once the platform has begun to end: its queues stop and join their running blocks. Long
    // work on a global queue asks between its steps and gives up, so that quitting does not wait for
    // a result nobody will read.
    bool isEnding() const { return ending_.load(std::memory_order_relaxed); }

    // The process-wide instance of T, made with T() on first use and destroyed with the platform,
    // in reverse order of making.
    template <class T> T& shared() {
        std::lock_guard lock(sharedMutex_);
        auto it = shared_.find(typeid(T));
        if (it != shared_.end()) {
            return *static_cast<T*>(it->second.get());
        }
        auto instance = std::make_shared<T>();
        T& ref = *instance;
        keep(typeid(T), std::move(instance));
        return ref;
    }
    // Puts an instance in place before first use (a test's scripted stand-in).
    template <class T> T& install(std::shared_ptr<T> instance) {
        std::lock_guard lock(sharedMutex_);
        T& ref = *instance;
        keep(typeid(T), std::move(instance));
        return ref;
    }
    // Runs `stop` on the main thread once the platform has begun to end and its global queues have
    // stopped, before any shared instance goes, the last given first: a service whose own thread
    // answers on queues it was given (which other shared instances may own, and take with them)
    // stops that thread there. One given while the platform ends runs at once.
    void whenEnding(std::function<void()> stop);

private:
    void keep(std::type_index type, std::shared_ptr<void> instance);
    void stopGlobalQueues();

    std::shared_ptr<Clock> clock_;
    std::atomic<bool> ending_ = false;
    Activity activity_;
    std::thread::id mainThread_;
    std::unique_ptr<RunLoop> mainLoop_;
    std::unique_ptr<DispatchQueue> mainQueue_;
    std::mutex globalMutex_;
    std::map<QualityOfService, std::unique_ptr<DispatchQueue>> globalQueues_;
    // Stopped, and kept until the shared instances are gone: a service's thread may still post to
    // a global queue it was given while it shuts down.
    std::vector<std::unique_ptr<DispatchQueue>> stoppedGlobalQueues_;
    std::recursive_mutex sharedMutex_;
    std::vector<std::function<void()>> stops_; // guarded by sharedMutex_
    bool stopped_ = false;                     // guarded by sharedMutex_
    std::map<std::type_index, std::shared_ptr<void>> shared_;
    std::vector<std::shared_ptr<void>> sharedInOrder_;
};

} // namespace marlet::platform
