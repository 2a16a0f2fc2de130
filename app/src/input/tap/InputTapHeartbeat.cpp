#include "input/tap/InputTapHeartbeat.hpp"

#include <utility>

namespace marlet {

void InputTapHeartbeat::arm(Action disable, double now) {
    std::lock_guard guard(lock_);
    disable_ = std::move(disable);
    lastBeat_ = now;
    tripped_ = false;
    tripActivity_.reset();
}

void InputTapHeartbeat::disarm() {
    std::lock_guard guard(lock_);
    disable_ = nullptr;
    tripped_ = false;
}

void InputTapHeartbeat::beat(double now) {
    std::lock_guard guard(lock_);
    if (!tripped_) {
        lastBeat_ = now;
    }
}

bool InputTapHeartbeat::check(double now) {
    std::lock_guard guard(lock_);
    if (!disable_ || tripped_ || now - lastBeat_ < stallThreshold) {
        return false;
    }
    tripped_ = true;
    disable_();
    return true;
}

bool InputTapHeartbeat::isTripped() const {
    std::lock_guard guard(lock_);
    return tripped_;
}

bool InputTapHeartbeat::performIfLive(const Action& action) {
    std::lock_guard guard(lock_);
    if (!disable_ || tripped_) {
        return false;
    }
    action();
    return true;
}

bool InputTapHeartbeat::resume(double now) {
    std::lock_guard guard(lock_);
    if (!disable_) {
        return false;
    }
    tripped_ = false;
    lastBeat_ = now;
    return true;
}

void InputTapHeartbeat::noteTripActivity(std::string activity) {
    std::lock_guard guard(lock_);
    if (tripped_) {
        tripActivity_ = std::move(activity);
    }
}

std::optional<std::string> InputTapHeartbeat::takeTripActivity() {
    std::lock_guard guard(lock_);
    return std::exchange(tripActivity_, std::nullopt);
}

} // namespace marlet
