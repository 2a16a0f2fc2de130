/*
 * Links observable values to the observers that read them. Signal::read hands its core to the
 * innermost DependencyRecording on the thread, which enters the observer in the core's list and
 * the core in the observer's reads; Signal::changed later walks that list. The two sides are kept
 * in step so that release can undo the entries.
 */
#include "platform/ui/Observation.hpp"

#include "platform/runtime/Thread.hpp"
#include "platform/ui/Transaction.hpp"

#include <algorithm>

namespace marlet::platform::ui {

// Shared apart from the Signal, so a core listed in an observer's reads stays valid after its
// signal is gone. The observers are not owned and have to be unsubscribed before they are
// destroyed.
struct Signal::Core {
    std::vector<Observer*> observers;
};

namespace {
thread_local DependencyRecording* currentRecording = nullptr;
} // namespace

Signal::Signal() : core_(std::make_shared<Core>()) {}

void Signal::read() const {
    if (currentRecording) {
        currentRecording->record(core_);
    }
}

void Signal::changed() const {
    assertMainThread();
    // An observer may end subscriptions while it is told: tell only those still subscribed.
    std::vector<Observer*> observers = core_->observers;
    const Transaction& transaction = Transaction::current();
    for (Observer* observer : observers) {
        if (std::find(core_->observers.begin(), core_->observers.end(), observer) != core_->observers.end()) {
            observer->observedChange(transaction);
        }
    }
}

void Signal::subscribe(Observer& observer) const {
    if (std::find(core_->observers.begin(), core_->observers.end(), &observer) == core_->observers.end()) {
        core_->observers.push_back(&observer);
    }
}

void Signal::unsubscribe(Observer& observer) const {
    std::erase(core_->observers, &observer);
}

DependencyRecording::DependencyRecording(Observer& observer,
                                         std::vector<std::shared_ptr<Signal::Core>>& reads)
    : observer_(observer), reads_(reads), outer_(currentRecording) {
    // Dropping the old reads first means a signal no longer read on this pass stops telling the
    // observer.
    release(observer, reads);
    currentRecording = this;
}

DependencyRecording::~DependencyRecording() {
    currentRecording = outer_;
}

void DependencyRecording::release(Observer& observer, std::vector<std::shared_ptr<Signal::Core>>& reads) {
    for (const auto& core : reads) {
        std::erase(core->observers, &observer);
    }
    reads.clear();
}

void DependencyRecording::record(const std::shared_ptr<Signal::Core>& core) {
    if (std::find(reads_.begin(), reads_.end(), core) == reads_.end()) {
        reads_.push_back(core);
        core->observers.push_back(&observer_);
    }
}

} // namespace marlet::platform::ui
