#include "platform/runtime/Activity.hpp"

namespace marlet::platform {

void Activity::change(int delta) {
    std::lock_guard lock(mutex_);
    running_ += delta;
    if (running_ == 0) {
        changed_.notify_all();
    }
}

void Activity::threadStarted() {
    std::lock_guard lock(mutex_);
    ++alive_;
    ++running_;
}

void Activity::threadEnded() {
    std::lock_guard lock(mutex_);
    --alive_;
    if (--running_ == 0 || alive_ == 0) {
        changed_.notify_all();
    }
}

void Activity::mainPosted() {
    std::lock_guard lock(mutex_);
    ++mainPosts_;
    changed_.notify_all();
}

int Activity::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool Activity::waitIdleOrMainWork() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == 0 || mainPosts_ != mainPostsSeen_; });
    mainPostsSeen_ = mainPosts_;
    return running_ == 0;
}

void Activity::waitAllEnded() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return alive_ == 0; });
}

} // namespace marlet::platform
