/*
 * Runs settings file work on one lazily made queue, and folds repeated writes of a domain into the
 * one that has not yet begun.
 */
#include "platform/foundation/DefaultsWriter.hpp"

namespace marlet::platform {

DefaultsWriter::~DefaultsWriter() {
    drain();
}

void DefaultsWriter::schedule(std::shared_ptr<const void> domain, std::function<void()> write) {
    std::lock_guard lock(mutex_);
    // The queued closure shares ownership of the domain, so this address cannot be reused by
    // another domain while it waits.
    if (!waiting_.insert(domain.get()).second) {
        return;
    }
    queueLocked().async([this, domain = std::move(domain), write = std::move(write)] {
        {
            // From here on a change queues a write of its own: this one may have taken the values already.
            std::lock_guard lock(mutex_);
            waiting_.erase(domain.get());
        }
        write();
    });
}

void DefaultsWriter::run(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queueLocked().async(std::move(work));
}

DispatchQueue& DefaultsWriter::queueLocked() {
    if (!queue_) {
        queue_ =
            std::make_unique<DispatchQueue>("com.marlet.defaults.writer", QualityOfService::userInitiated);
    }
    return *queue_;
}

void DefaultsWriter::drain() {
    DispatchQueue* queue = nullptr;
    {
        // The lock is released before waiting, since a queued write takes it to leave `waiting_`
        // and would deadlock.
        std::lock_guard lock(mutex_);
        queue = queue_.get();
    }
    if (queue && !queue->isCurrent()) {
        (void)queue->sync([] {});
    }
}

} // namespace marlet::platform
