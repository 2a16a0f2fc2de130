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
    // Shared instances own queues and threads that may still reach the platform, so they go first.
    {
        std::lock_guard lock(sharedMutex_);
        shared_.clear();
    }
    while (!sharedInOrder_.empty()) {
        sharedInOrder_.pop_back();
    }
    globalQueues_.clear();
    mainQueue_.reset();
    mainLoop_.reset();
    currentPlatform = nullptr;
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

void Platform::keep(std::type_index type, std::shared_ptr<void> instance) {
    shared_[type] = instance;
    sharedInOrder_.push_back(std::move(instance));
}

} // namespace marlet::platform
