/*
 * Keeps a tally of unparked threads that is updated as each one starts, parks, resumes or ends, so
 * asking whether the runtime is idle needs no walk over the threads. One mutex guards the thread
 * table, the tally, the post counters and the awaited answers. Both waits sleep on the same
 * condition variable and check their own condition again at each wake.
 */
#include "platform/runtime/Activity.hpp"

namespace marlet::platform {

// Parks nest, so the tally moves only when a thread's count reaches or leaves zero: going from 0
// to 1 takes one off, from 1 to 2 changes nothing. An unknown key is ignored.
void Activity::change(ThreadKey thread, int parks) {
    std::lock_guard lock(mutex_);
    auto found = threads_.find(thread);
    if (found == threads_.end()) {
        return;
    }
    const bool ran = found->second.parks == 0;
    found->second.parks += parks;
    const bool runs = found->second.parks == 0;
    running_ += static_cast<int>(runs) - static_cast<int>(ran);
    if (running_ == 0) {
        changed_.notify_all();
    }
}

Activity::ThreadKey Activity::threadStarted(std::string name) {
    std::lock_guard lock(mutex_);
    const ThreadKey key = nextThread_++;
    threads_.emplace(key, CountedThread{std::move(name)});
    ++running_;
    return key;
}

void Activity::threadEnded(ThreadKey thread) {
    std::lock_guard lock(mutex_);
    auto found = threads_.find(thread);
    if (found == threads_.end()) {
        return;
    }
    // A thread that ends while parked has already left the tally, so taking it off again would
    // count it twice.
    if (found->second.parks == 0) {
        --running_;
    }
    threads_.erase(found);
    if (running_ == 0 || threads_.empty()) {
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

std::vector<std::string> Activity::runningThreads() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [key, thread] : threads_) {
        if (thread.parks == 0) {
            names.push_back(thread.name);
        }
    }
    return names;
}

Activity::Wake Activity::waitIdleOrMainWork(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    // Comparing counters lets a post made before this call still end the wait.
    auto woken = [&] { return running_ == 0 || mainPosts_ != mainPostsSeen_; };
    if (until == std::chrono::steady_clock::time_point::max()) {
        changed_.wait(lock, woken);
    } else if (!changed_.wait_until(lock, until, woken)) {
        return Wake::expired;
    }
    // Marks all posts so far as seen, so several posts give one wake. Idle wins when both
    // conditions hold.
    mainPostsSeen_ = mainPosts_;
    return running_ == 0 ? Wake::idle : Wake::mainWork;
}

void Activity::waitAllEnded() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return threads_.empty(); });
}

Activity::AnswerKey Activity::answerAwaited(Answer answer) {
    std::lock_guard lock(mutex_);
    const AnswerKey key = nextAnswer_++;
    answers_.emplace(key, std::move(answer));
    return key;
}

void Activity::answerEnded(AnswerKey answer) {
    std::lock_guard lock(mutex_);
    answers_.erase(answer);
}

std::vector<Activity::Answer> Activity::awaitedAnswers() const {
    std::lock_guard lock(mutex_);
    std::vector<Answer> answers;
    for (const auto& [key, answer] : answers_) {
        answers.push_back(answer);
    }
    return answers;
}

} // namespace marlet::platform
