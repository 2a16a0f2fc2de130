/*
 * Holds submitted jobs and starts one at a time, with all state touched only in blocks on one
 * serial queue, so no lock is needed. A job's turn runs from pump() until its `done` posts
 * finish(), which clears the active id and pumps again. Removing a foreground owner pumps too, as
 * that may free a background job.
 */
#include "dictation/RecognitionRequestQueue.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {
namespace {

std::uint64_t uptimeNanoseconds() {
    return static_cast<std::uint64_t>(platform::Clock::active().uptime() * 1e9);
}

} // namespace

RecognitionRequestQueue& RecognitionRequestQueue::shared() {
    return platform::Platform::current().shared<RecognitionRequestQueue>();
}

void RecognitionRequestQueue::submit(Priority priority, Start start) {
    queue_.async([this, priority, start = std::move(start)]() mutable {
        pending_.push_back(
            Job{platform::Crypto::uuidString(), uptimeNanoseconds(), priority, std::move(start)});
        pump();
    });
}

void RecognitionRequestQueue::addForegroundOwner(std::string owner) {
    // No pump() here: one more owner can only hold jobs back.
    queue_.async([this, owner = std::move(owner)]() mutable { foregroundOwners_.insert(std::move(owner)); });
}

void RecognitionRequestQueue::removeForegroundOwner(std::string owner) {
    queue_.async([this, owner = std::move(owner)] {
        foregroundOwners_.erase(owner);
        pump();
    });
}

void RecognitionRequestQueue::pump() {
    if (active_ || pending_.empty()) {
        return;
    }
    // Jobs join at the back and the first match is taken, so each priority keeps its order of
    // submission. A foreground job goes even while owners are present.
    auto chosen = std::ranges::find(pending_, Priority::foreground, &Job::priority);
    if (chosen == pending_.end()) {
        if (!foregroundOwners_.empty()) {
            return;
        }
        chosen = pending_.begin();
    }
    Job job = std::move(*chosen);
    pending_.erase(chosen);
    active_ = job.id;
    const auto wait = static_cast<std::int64_t>((uptimeNanoseconds() - job.submitted) / 1'000'000);
    // A `done` that comes after the queue went finds nothing to post to; a block on the queue runs
    // only while the queue, and so this object, exists.
    job.start(wait, [weak = weak_from_this(), id = job.id] {
        if (auto self = weak.lock()) {
            // Posted even when `done` is called inside start(), so finish() runs after this pump()
            // has returned.
            self->queue_.async([queue = self.get(), id] { queue->finish(id); });
        }
    });
}

void RecognitionRequestQueue::finish(const std::string& id) {
    // A repeated `done` carries an id that is no longer active and cannot end the next job's turn.
    if (active_ == id) {
        active_.reset();
        pump();
    }
}

} // namespace marlet
