#pragma once

#include "feedback/FeedbackError.hpp"
#include "feedback/FeedbackReceipt.hpp"
#include "feedback/FeedbackSubmission.hpp"

#include <expected>
#include <functional>

namespace marlet {

// What carries a submission to the feedback endpoint.
class FeedbackTransport {
public:
    using Completion = std::function<void(std::expected<FeedbackReceipt, FeedbackError>)>;

    virtual ~FeedbackTransport() = default;
    // Sends off the main thread and answers once, off the main thread, with a receipt or an error.
    virtual void submit(FeedbackSubmission submission, Completion completion) = 0;
};

} // namespace marlet
