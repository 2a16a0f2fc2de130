#pragma once

#include "feedback/FeedbackTransport.hpp"

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace marlet::testing {

// A feedback transport that keeps each submission and answers it when the test says so.
class HeldFeedbackTransport final : public FeedbackTransport {
public:
    void submit(FeedbackSubmission submission, Completion completion) override {
        std::lock_guard lock(mutex_);
        sent_.push_back(std::move(submission));
        pending_.push_back(std::move(completion));
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return sent_.size();
    }
    FeedbackSubmission sent(std::size_t index) const {
        std::lock_guard lock(mutex_);
        return sent_.at(index);
    }
    // Answers the oldest submission not answered yet.
    void answer(std::expected<FeedbackReceipt, FeedbackError> result) {
        Completion completion;
        {
            std::lock_guard lock(mutex_);
            completion = std::move(pending_.at(answered_++));
        }
        completion(std::move(result));
    }

private:
    mutable std::mutex mutex_;
    std::vector<FeedbackSubmission> sent_;
    std::vector<Completion> pending_;
    std::size_t answered_ = 0;
};

} // namespace marlet::testing
