#pragma once

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform {

enum class QualityOfService { userInteractive, userInitiated, defaultQoS, utility, background };

// A block that can be cancelled before it starts.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block) : block_(std::move(block)) {}

    static std::shared_ptr<WorkItem> make(std::function<void()> block) {
        return std::make_shared<WorkItem>(std::move(block));
    }

    // Runs the block unless cancelled.
    void perform();
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::function<void()> block_;
    std::atomic<bool> cancelled_ = false;
};

// A repeating timer that runs its handler on a queue. Leeway is how late a firing may be.
class DispatchTimer {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    double interval() const { return interval_; }
    double leeway() const { return leeway_; }

    DispatchTimer(double interval, double leeway) : interval_(interval), leeway_(leeway) {}

private:
    const double interval_;
    const double leeway_;
    std::atomic<bool> cancelled_ = false;
};

// A queue of blocks: the main queue (the main run loop, common modes), the global concurrent
// queues by quality of service, and named serial queues with a thread of their own.
class DispatchQueue {
public:
    class Executor;

    // A serial queue. Its label names its thread.
    explicit DispatchQueue(std::string label, QualityOfService qos = QualityOfService::defaultQoS);
    ~DispatchQueue(); // stops the queue's threads; blocks not yet started are dropped
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    static DispatchQueue& main();
    static DispatchQueue& global(QualityOfService qos = QualityOfService::defaultQoS);
    // How many blocks a global queue runs at once.
    static unsigned globalWidth();

    const std::string& label() const { return label_; }
    QualityOfService qos() const { return qos_; }

    void async(std::function<void()> block);
    void async(const std::shared_ptr<WorkItem>& item);
    // Runs `block` once `delay` seconds of the active clock have passed.
    void asyncAfter(double delay, std::function<void()> block);
    void asyncAfter(double delay, const std::shared_ptr<WorkItem>& item);
    // Runs `block` on the queue and waits for it. Calling it from the queue itself is a fault. A
    // stopped queue runs nothing: false at once (or as soon as the stop drops the block), with a
    // line on the standard error.
    bool sync(const std::function<void()>& block);
    // The same for a block with a value; a stopped queue has none to give, so it ends the process
    // with that line rather than wait for ever.
    template <class F> auto syncValue(F&& f) -> decltype(f()) {
        std::optional<decltype(f())> result;
        if (!sync([&] { result.emplace(f()); })) {
            std::abort();
        }
        return std::move(*result);
    }

    // A timer whose handler first runs after `startDelay` and then every `interval` seconds.
    std::shared_ptr<DispatchTimer> scheduleTimer(double startDelay, double interval, double leeway,
                                                 std::function<void()> handler);

    // Whether the calling code runs on this queue.
    bool isCurrent() const;
    // The queue whose block the calling code runs in, if any.
    static DispatchQueue* current();

private:
    friend class Platform;
    struct MainTag {};
    struct GlobalTag {};
    DispatchQueue(MainTag);
    DispatchQueue(GlobalTag, QualityOfService qos);
    // Stops the threads as the destructor does, but the queue stays, dropping what is posted to it.
    void stop();

    void scheduleTimerFiring(const std::shared_ptr<DispatchTimer>& timer, double fireDate,
                             std::shared_ptr<std::function<void()>> handler);

    std::string label_;
    QualityOfService qos_;
    std::unique_ptr<Executor> executor_;
};

} // namespace marlet::platform
