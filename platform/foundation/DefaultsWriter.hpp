#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace marlet::platform {

// The thread the settings' files are written on, off the main thread: a change waits there for its
// write (and a read that finds damage for the copy it keeps), and changes of one domain that wait together are written by one write, of what the domain
// holds when it runs. One per platform, made with its first store and gone after every store, each of
// which waits for what it queued before it goes.
class DefaultsWriter {
public:
    DefaultsWriter() = default;
    ~DefaultsWriter(); // waits for what is queued
    DefaultsWriter(const DefaultsWriter&) = delete;
    DefaultsWriter& operator=(const DefaultsWriter&) = delete;

    // Queues `write` for `domain` unless a write of it waits still, which then writes this change too.
    void schedule(std::shared_ptr<const void> domain, std::function<void()> write);
    // Queues `work` after what is queued, merged with nothing: file work other than a domain's write.
    void run(std::function<void()> work);
    // Waits until every write queued before it has run; at once on the writer's own thread.
    void drain();

private:
    // The queue, made at its first use; the caller holds `mutex_`.
    DispatchQueue& queueLocked();

    std::mutex mutex_;
    std::set<const void*> waiting_;        // the domains with a write queued and not yet begun
    std::unique_ptr<DispatchQueue> queue_; // made at the first write
};

} // namespace marlet::platform
