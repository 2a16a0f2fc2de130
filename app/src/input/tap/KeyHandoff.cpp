#include "input/tap/KeyHandoff.hpp"

#include "input/tap/MainHandoff.hpp"

#include <memory>

namespace marlet {

bool KeyHandoff::decideOnMain(const std::function<std::string()>& activityLabel, std::function<bool()> decide,
                              std::function<void()> late) {
    if (MainHandoff::countIfMissing()) {
        MainHandoff::performOnMain(std::move(late));
        return false;
    }
    auto handoff = std::make_shared<KeyHandoff>();
    MainHandoff::performOnMain(
        [handoff, decide = std::move(decide), late = std::move(late)] { handoff->runOnMain(decide, late); });
    if (handoff->done_.waitFor(MainHandoff::timeout)) {
        return handoff->decision();
    }
    {
        std::unique_lock guard(handoff->lock_);
        if (handoff->state_ == State::pending) {
            handoff->state_ = State::abandoned;
            guard.unlock();
            MainHandoff::recordMiss(activityLabel());
            return false;
        }
    }
    handoff->done_.wait();
    return handoff->decision();
}

void KeyHandoff::runOnMain(const std::function<bool()>& decide, const std::function<void()>& late) {
    {
        std::unique_lock guard(lock_);
        if (state_ != State::pending) {
            guard.unlock();
            late();
            return;
        }
        state_ = State::started;
    }
    const bool swallow = decide();
    {
        std::lock_guard guard(lock_);
        decision_ = swallow;
        state_ = State::decided;
    }
    done_.signal();
}

bool KeyHandoff::decision() {
    std::lock_guard guard(lock_);
    return decision_;
}

} // namespace marlet
