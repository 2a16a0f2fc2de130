#include "platform/runtime/Platform.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace marlet::platform {
namespace {

std::atomic<Platform*> currentPlatform = nullptr;

} // namespace

Platform::Platform(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), mainThread_(std::this_thread::get_id()) {
    Platform* expected = nullptr;
    if (!currentPlatform.compare_exchange_strong(expected, this)) {
        std::fprintf(stderr, "a second Platform was made while one is active\n");
        std::abort();
    }
    mainLoop_ = std::make_unique<RunLoop>();
    mainLoop_->isMain_ = true;
    mainQueue_.reset(new DispatchQueue(DispatchQueue::MainTag{}));
}

Platform::~Platform() {
    // Blocks still running on the global queues may use shared instances, so the queues stop (and
    // their running blocks end) first; a long block that sees the platform ending ends early. The
    // services' own threads stop next, while every queue they may answer on is still there. Shared
    // instances then go in reverse order of making; one that starts a global queue again on its way
    // out has that queue stopped before the next goes.
    ending_ = true;
    stopGlobalQueues();
    std::vector<std::function<void()>> stops;
    {
        std::lock_guard lock(sharedMutex_);
        stops.swap(stops_);
        stopped_ = true;
    }
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        (*stop)();
    }
    for (;;) {
        stopGlobalQueues();
        std::shared_ptr<void> instance;
        {
            std::lock_guard lock(sharedMutex_);
            if (sharedInOrder_.empty()) {
                break;
            }
            instance = std::move(sharedInOrder_.back());
            sharedInOrder_.pop_back();
            std::erase_if(shared_, [&](const auto& entry) { return entry.second == instance; });
        }
        instance.reset();
    }
    stoppedGlobalQueues_.clear();
    // A queue that a block of its own let go of ends on its worker, which may still be finishing and
    // post to the main queue: the main queue stays, but runs nothing more.
    mainLoop_->close();
    activity_.waitAllEnded();
    mainQueue_.reset();
    mainLoop_.reset();
    currentPlatform = nullptr;
}

void Platform::stopGlobalQueues() {
    std::map<QualityOfService, std::unique_ptr<DispatchQueue>> queues;
    {
        std::lock_guard lock(globalMutex_);
        queues.swap(globalQueues_);
    }
    for (auto& [qos, queue] : queues) {
        queue->stop(); // joins its threads
    }
    std::lock_guard lock(globalMutex_);
    for (auto& [qos, queue] : queues) {
        stoppedGlobalQueues_.push_back(std::move(queue));
    }
}

Platform& Platform::current() {
    Platform* platform = currentPlatform.load();
    if (!platform) {
        std::fprintf(stderr, "no Platform is active\n");
        std::abort();
    }
    return *platform;
}

bool Platform::exists() {
    return currentPlatform.load() != nullptr;
}

DispatchQueue& Platform::globalQueue(QualityOfService qos) {
    std::lock_guard lock(globalMutex_);
    auto& queue = globalQueues_[qos];
    if (!queue) {
        queue.reset(new DispatchQueue(DispatchQueue::GlobalTag{}, qos));
    }
    return *queue;
}

void Platform::whenEnding(std::function<void()> stop) {
    {
        std::lock_guard lock(sharedMutex_);
        if (!stopped_) {
            stops_.push_back(std::move(stop));
            return;
        }
    }
    stop();
}

void Platform::keep(std::type_index type, std::shared_ptr<void> instance) {
    shared_[type] = instance;
    sharedInOrder_.push_back(std::move(instance));
}

} // namespace marlet::platform
