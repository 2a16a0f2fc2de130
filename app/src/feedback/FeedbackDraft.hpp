#pragma once

#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackCategory.hpp"
#include "feedback/FeedbackValidationError.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace marlet {

// What a person writes in a feedback form, as typed.
struct FeedbackDraft {
    static constexpr std::size_t shortestMessage = 3;   // characters, as the person sees them
    static constexpr std::size_t longestMessage = 4000; // likewise
    static constexpr std::size_t longestContact = 200;  // likewise

    FeedbackCategory category = FeedbackCategory::bug;
    std::string message;
    std::optional<std::string> contact;
    bool includeDiagnostics = true; // the technical details (and any report) go with the message
    std::optional<FeedbackAttachment> attachment;

    bool operator==(const FeedbackDraft&) const = default;

    // What passes the checks before a draft is sent: the message and contact without white space
    // and line breaks at either end, and the attachment made afresh from its file.
    struct Checked {
        std::string message;
        std::optional<std::string> contact; // none when only blanks were given
        std::optional<FeedbackAttachment> attachment;
    };
    // The message, then the contact, then the attachment; the first failure is the answer. The
    // contact's form is the form's own check.
    std::expected<Checked, FeedbackValidationError> checked() const;
};

} // namespace marlet
