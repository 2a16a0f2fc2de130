/*
 * Checks a draft and returns cleaned copies, leaving the draft itself as typed. Sizes are measured
 * after trimming, so blanks at the ends neither help a short message nor count against a long one.
 */
#include "feedback/FeedbackDraft.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

using DraftKind = FeedbackValidationError::Kind;

std::unexpected<FeedbackValidationError> draftFailure(DraftKind kind) {
    return std::unexpected(FeedbackValidationError::of(kind));
}

} // namespace

std::expected<FeedbackDraft::Checked, FeedbackValidationError> FeedbackDraft::checked() const {
    Checked checked;
    checked.message = platform::Text::trimmed(message);
    // Counted in graphemes, not bytes: an accented letter is one character however it is encoded.
    const std::size_t length = platform::Text::graphemeCount(checked.message);
    if (length < shortestMessage) {
        return draftFailure(DraftKind::messageTooShort);
    }
    if (length > longestMessage) {
        return draftFailure(DraftKind::messageTooLong);
    }
    if (contact) {
        const std::string_view trimmed = platform::Text::trimmed(*contact);
        if (platform::Text::graphemeCount(trimmed) > longestContact) {
            return draftFailure(DraftKind::contactTooLong);
        }
        // A contact of blanks alone is no error; it is left absent.
        if (!trimmed.empty()) {
            checked.contact = std::string(trimmed);
        }
    }
    if (attachment) {
        // The remade attachment replaces the draft's, and its own error is passed on unchanged.
        auto now = attachment->remade();
        if (!now) {
            return std::unexpected(now.error());
        }
        checked.attachment = std::move(*now);
    }
    return checked;
}

} // namespace marlet
