#include "platform/runtime/DispatchQueue.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

namespace marlet::platform {
namespace {

thread_local DispatchQueue* currentQueue = nullptr;

const char* qosName(QualityOfService qos) {
    switch (qos) {
    case QualityOfService::userInteractive:
        return "user-interactive";
    case QualityOfService::userInitiated:
        return "user-initiated";
    case QualityOfService::defaultQoS:
        return "default";
    case QualityOfService::utility:
        return "utility";
    case QualityOfService::background:
        return "background";
    }
    return "default";
}

} // namespace

void WorkItem::perform() {
    if (!cancelled_) {
        block_();
    }
}

class DispatchQueue::Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> block) = 0;
    virtual void postAt(double deadline, std::function<void()> block) = 0;
};

namespace {

// The main queue is the main run loop in its common modes.
class MainExecutor final : public DispatchQueue::Executor {
public:
    void post(std::function<void()> block) override { RunLoop::main().perform(std::move(block)); }
    void postAt(double deadline, std::function<void()> block) override {
        auto timer = Timer::make(0, false, [block = std::move(block)](Timer&) { block(); });
        RunLoop::main().add(timer, deadline - Clock::active().uptime(), RunLoopModes::common());
    }
};

// Up to `width` threads take blocks in order: one makes a serial queue, several a concurrent one.
class PoolExecutor final : public DispatchQueue::Executor {
public:
    PoolExecutor(DispatchQueue& queue, std::size_t width) : queue_(queue), width_(width) {}

    ~PoolExecutor() override {
        std::vector<std::unique_ptr<Thread>> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            idle_.wakeAll();
            threads.swap(threads_);
        }
        threads.clear(); // joins
    }

    void post(std::function<void()> block) override {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        ready_.push_back(std::move(block));
        wakeWorker();
    }

    void postAt(double deadline, std::function<void()> block) override {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        delayed_.emplace(std::pair{deadline, nextSeq_++}, std::move(block));
        wakeWorker();
    }

private:
    void wakeWorker() {
        if (!idle_.wakeOne() && threads_.size() < width_) {
            threads_.push_back(std::make_unique<Thread>(queue_.label(), [this] { work(); }));
        }
    }

    void work() {
        currentQueue = &queue_;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            double now = Clock::active().uptime();
            while (!delayed_.empty() && delayed_.begin()->first.first <= now) {
                ready_.push_back(std::move(delayed_.begin()->second));
                delayed_.erase(delayed_.begin());
            }
            if (!ready_.empty()) {
                auto block = std::move(ready_.front());
                ready_.pop_front();
                lock.unlock();
                block();
                block = nullptr; // captured state dies on the queue, before the queue looks idle
                lock.lock();
                continue;
            }
            std::optional<double> deadline;
            if (!delayed_.empty()) {
                deadline = delayed_.begin()->first.first;
            }
            idle_.park(lock, deadline);
        }
    }

    DispatchQueue& queue_;
    const std::size_t width_;
    std::mutex mutex_;
    WaitList idle_;
    std::deque<std::function<void()>> ready_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> delayed_;
    std::uint64_t nextSeq_ = 0;
    std::vector<std::unique_ptr<Thread>> threads_;
    bool stopping_ = false;
};

} // namespace

DispatchQueue::DispatchQueue(std::string label, QualityOfService qos)
    : label_(std::move(label)), qos_(qos), executor_(std::make_unique<PoolExecutor>(*this, 1)) {}

DispatchQueue::DispatchQueue(MainTag)
    : label_("com.apple.main-thread"), qos_(QualityOfService::userInteractive),
      executor_(std::make_unique<MainExecutor>()) {}

DispatchQueue::DispatchQueue(GlobalTag, QualityOfService qos)
    : label_(std::string("global.") + qosName(qos)), qos_(qos),
      executor_(std::make_unique<PoolExecutor>(*this, std::max(2u, std::thread::hardware_concurrency()))) {}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::main() {
    return Platform::current().mainQueue();
}

DispatchQueue& DispatchQueue::global(QualityOfService qos) {
    return Platform::current().globalQueue(qos);
}

void DispatchQueue::async(std::function<void()> block) {
    executor_->post(std::move(block));
}

void DispatchQueue::async(const std::shared_ptr<WorkItem>& item) {
    executor_->post([item] { item->perform(); });
}

void DispatchQueue::asyncAfter(double delay, std::function<void()> block) {
    executor_->postAt(Clock::active().uptime() + std::max(0.0, delay), std::move(block));
}

void DispatchQueue::asyncAfter(double delay, const std::shared_ptr<WorkItem>& item) {
    asyncAfter(delay, [item] { item->perform(); });
}

void DispatchQueue::sync(const std::function<void()>& block) {
    if (isCurrent()) {
        std::fprintf(stderr, "sync onto the current queue \"%s\" would deadlock\n", label_.c_str());
        std::abort();
    }
    Semaphore done;
    async([&] {
        block();
        done.signal();
    });
    done.wait();
}

std::shared_ptr<DispatchTimer> DispatchQueue::scheduleTimer(double startDelay, double interval, double leeway,
                                                            std::function<void()> handler) {
    auto timer = std::make_shared<DispatchTimer>(interval, leeway);
    scheduleTimerFiring(timer, Clock::active().uptime() + std::max(0.0, startDelay),
                        std::make_shared<std::function<void()>>(std::move(handler)));
    return timer;
}

void DispatchQueue::scheduleTimerFiring(const std::shared_ptr<DispatchTimer>& timer, double fireDate,
                                        std::shared_ptr<std::function<void()>> handler) {
    executor_->postAt(fireDate, [this, weak = std::weak_ptr(timer), fireDate, handler] {
        auto timer = weak.lock();
        if (!timer || timer->isCancelled()) {
            return;
        }
        (*handler)();
        if (timer->isCancelled() || timer->interval() <= 0) {
            return;
        }
        double now = Clock::active().uptime();
        double next = fireDate + timer->interval();
        while (next <= now) {
            next += timer->interval();
        }
        scheduleTimerFiring(timer, next, handler);
    });
}

bool DispatchQueue::isCurrent() const {
    return current() == this;
}

DispatchQueue* DispatchQueue::current() {
    if (currentQueue) {
        return currentQueue;
    }
    return Thread::isMainThread() ? &main() : nullptr;
}

} // namespace marlet::platform
