/*
 * Runs posted blocks either on the main run loop or on a pool of worker threads, behind one
 * executor interface. A pool starts its threads on demand and keeps ready blocks in posting order
 * and delayed ones by deadline; workers move due blocks to the ready list, run them unlocked and
 * park when nothing is left. Synchronous calls and repeating timers are built on those same two
 * posting calls. Stopping a pool discards its waiting blocks, and destroying them is what frees a
 * caller blocked in sync.
 */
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

// Set by a pool worker for as long as it takes blocks; null on other threads, the main thread
// included.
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
    // Read once, before the block starts, so a later cancel does not interrupt it. Performing an
    // item twice runs its block twice.
    if (!cancelled_) {
        block_();
    }
}

class DispatchQueue::Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> block) = 0;
    virtual void postAt(double deadline, std::function<void()> block) = 0;
    // Ends the workers; later blocks are dropped.
    virtual void stop() {}
};

namespace {

// The main queue is the main run loop in its common modes.
class MainExecutor final : public DispatchQueue::Executor {
public:
    void post(std::function<void()> block) override { RunLoop::main().perform(std::move(block)); }
    void postAt(double deadline, std::function<void()> block) override {
        auto timer = Timer::make(0, false, [block = std::move(block)](Timer&) { block(); });
        // The deadline is in uptime seconds and the run loop is given a delay: 12.5 at uptime 10
        // becomes 2.5.
        RunLoop::main().add(timer, deadline - Clock::active().uptime(), RunLoopModes::common());
    }
};

// Up to `width` threads take blocks in order: one makes a serial queue, several a concurrent one.
// The workers share the queue's state, so a block may let go of the queue's last owner: the queue
// then dies on its own worker, which ends after that block instead of being joined.
class PoolExecutor final : public DispatchQueue::Executor {
public:
    PoolExecutor(DispatchQueue& queue, std::size_t width)
        : queue_(queue), width_(width), state_(std::make_shared<State>()) {}

    ~PoolExecutor() override { stop(); }

    // Takes everything out under the lock but joins without it, since a worker needs the mutex to
    // leave its loop. The dropped blocks are destroyed after the joins, also unlocked, so their
    // captures may call back into the queue. A second call finds nothing left to do.
    void stop() override {
        std::vector<std::unique_ptr<Thread>> threads;
        std::deque<std::function<void()>> ready;
        std::map<std::pair<double, std::uint64_t>, std::function<void()>> delayed;
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
            state_->idle.wakeAll();
            threads.swap(threads_);
            ready.swap(state_->ready);
            delayed.swap(state_->delayed);
        }
        for (auto& thread : threads) {
            // A thread cannot join itself, which is what would happen when the last block on the
            // queue destroys it.
            if (thread->isCurrent()) {
                thread->detach();
            }
        }
        threads.clear(); // joins the others
    }

    void post(std::function<void()> block) override {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) {
            return;
        }
        state_->ready.push_back(std::move(block));
        wakeWorker();
    }

    void postAt(double deadline, std::function<void()> block) override {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) {
            return;
        }
        // The sequence number keeps blocks with equal deadlines apart and in posting order; with
        // the deadline alone as key, the map would refuse the second one.
        state_->delayed.emplace(std::pair{deadline, state_->nextSeq++}, std::move(block));
        // Wakes a worker though the block may not be due yet, because a parked worker must take up
        // the new deadline if it is the earliest.
        wakeWorker();
    }

private:
    struct State {
        std::mutex mutex;
        WaitList idle;
        std::deque<std::function<void()>> ready;
        std::map<std::pair<double, std::uint64_t>, std::function<void()>> delayed;
        std::uint64_t nextSeq = 0;
        bool stopping = false;
    };

    // Called with the state's mutex held.
    void wakeWorker() {
        // With no idle worker and the pool at full width, nothing more is needed: a busy worker
        // looks at both lists again before it parks. At width 1 the first post starts the thread
        // and later ones only queue up behind it.
        if (!state_->idle.wakeOne() && threads_.size() < width_) {
            threads_.push_back(std::make_unique<Thread>(
                queue_.label(), [state = state_, queue = &queue_] { work(*state, *queue); }));
        }
    }

    static void work(State& state, DispatchQueue& queue) {
        currentQueue = &queue;
        std::unique_lock lock(state.mutex);
        while (!state.stopping) {
            double now = Clock::active().uptime();
            // Due blocks join the end of the ready list, behind those already posted. At uptime 6,
            // a block due at 5 moves and one due at 7 stays.
            while (!state.delayed.empty() && state.delayed.begin()->first.first <= now) {
                state.ready.push_back(std::move(state.delayed.begin()->second));
                state.delayed.erase(state.delayed.begin());
            }
            if (!state.ready.empty()) {
                auto block = std::move(state.ready.front());
                state.ready.pop_front();
                // The block runs unlocked so that it can post to its own queue and other workers
                // can go on.
                lock.unlock();
                block();
                block = nullptr; // captured state dies on the queue, before the queue looks idle
                lock.lock();
                continue;
            }
            std::optional<double> deadline;
            if (!state.delayed.empty()) {
                deadline = state.delayed.begin()->first.first;
            }
            // Parks until the earliest deadline, or with no deadline if nothing is delayed. After
            // any wake the loop checks everything afresh, so waking early does no harm.
            state.idle.park(lock, deadline);
        }
        currentQueue = nullptr;
    }

    DispatchQueue& queue_;
    const std::size_t width_;
    std::shared_ptr<State> state_;
    std::vector<std::unique_ptr<Thread>> threads_; // guarded by the state's mutex
};

} // namespace

DispatchQueue::DispatchQueue(std::string label, QualityOfService qos)
    : label_(std::move(label)), qos_(qos), executor_(std::make_unique<PoolExecutor>(*this, 1)) {}

DispatchQueue::DispatchQueue(MainTag)
    : label_("com.apple.main-thread"), qos_(QualityOfService::userInteractive),
      executor_(std::make_unique<MainExecutor>()) {}

DispatchQueue::DispatchQueue(GlobalTag, QualityOfService qos)
    : label_(std::string("global.") + qosName(qos)), qos_(qos),
      executor_(std::make_unique<PoolExecutor>(*this, globalWidth())) {}

DispatchQueue::~DispatchQueue() = default;

void DispatchQueue::stop() {
    executor_->stop();
}

DispatchQueue& DispatchQueue::main() {
    return Platform::current().mainQueue();
}

DispatchQueue& DispatchQueue::global(QualityOfService qos) {
    return Platform::current().globalQueue(qos);
}

unsigned DispatchQueue::globalWidth() {
    // The standard lets hardware_concurrency return 0 when the number is unknown; the pool then
    // still gets two threads.
    return std::max(2u, std::thread::hardware_concurrency());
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

bool DispatchQueue::sync(const std::function<void()>& block) {
    if (isCurrent()) {
        std::fprintf(stderr, "sync onto the current queue \"%s\" would deadlock\n", label_.c_str());
        std::abort();
    }
    // Signals when the posted block goes, whether it ran or a stopped queue dropped it.
    struct Call {
        Semaphore done;
        bool ran = false;
    };
    // The std::function holding the posted block must be copyable, so its copies share one
    // Release, and the signal comes once, when the last copy goes.
    struct Release {
        std::shared_ptr<Call> call;
        ~Release() { call->done.signal(); }
    };
    auto call = std::make_shared<Call>();
    // Capturing the caller's block by reference works because the caller stays in this call until
    // the posted closure is gone. The ran flag is set before that, so it is settled when the wait
    // returns.
    async([&block, release = std::make_shared<Release>(call)] {
        block();
        release->call->ran = true;
    });
    call->done.wait();
    if (!call->ran) {
        std::fprintf(stderr, "sync onto the stopped queue \"%s\": the block did not run\n", label_.c_str());
    }
    return call->ran;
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
    // The queue holds the timer only weakly, so letting go of the returned pointer ends the timer
    // as cancelling does. A firing holds it strongly until its handler is done and the next firing
    // is posted.
    executor_->postAt(fireDate, [this, weak = std::weak_ptr(timer), fireDate, handler] {
        auto timer = weak.lock();
        if (!timer || timer->isCancelled()) {
            return;
        }
        (*handler)();
        // An interval of zero or less makes a timer that fires once; it would also keep the loop
        // below from ending.
        if (timer->isCancelled() || timer->interval() <= 0) {
            return;
        }
        double now = Clock::active().uptime();
        double next = fireDate + timer->interval();
        // Firings keep to the grid of the first one and missed ones are skipped. With a firing due
        // at 10, an interval of 2 and a handler that ends at 15, the next is at 16.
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
    // On the main thread this gives the main queue even outside any block, so sync onto it from
    // there aborts too.
    return Thread::isMainThread() ? &main() : nullptr;
}

} // namespace marlet::platform
