/*
 * Lets live typing write into the practice text as if it were a field in another app. Reads,
 * writes and the focus answer all go through writableOwner(), which asks the practice whether this
 * attempt's token may still write. Once it may not, reads give nothing and writes fail.
 */
#include "onboarding/TrialLiveTypingTarget.hpp"

#include "onboarding/OnboardingDictationTrial.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

// The caret is counted in UTF-16 units, not bytes: for "a👍" it stands at 3.
NativeLiveTypingTargeting::FieldSnapshot snapshotWithCaretAtEnd(const std::string& text) {
    return {text, static_cast<std::int64_t>(platform::Text::utf16Length(text)), 0, std::nullopt};
}

} // namespace

// before_ is built from the member, since the parameter has been moved from; prefix_ must
// therefore stay declared before it.
TrialLiveTypingTarget::TrialLiveTypingTarget(std::weak_ptr<OnboardingDictationTrial> owner,
                                             std::uint64_t token, std::string prefix)
    : owner_(std::move(owner)), token_(token), prefix_(std::move(prefix)),
      before_(snapshotWithCaretAtEnd(prefix_)) {}

// The returned pointer keeps the practice alive for the length of the caller's operation.
std::shared_ptr<OnboardingDictationTrial> TrialLiveTypingTarget::writableOwner() const {
    auto owner = owner_.lock();
    return owner && owner->acceptsLiveWrites(token_) ? owner : nullptr;
}

std::optional<std::string> TrialLiveTypingTarget::readFieldValue() {
    const auto owner = writableOwner();
    return owner ? std::optional(owner->text()) : std::nullopt;
}

bool TrialLiveTypingTarget::isStillFocused() {
    return writableOwner() != nullptr;
}

std::optional<NativeLiveTypingTargeting::FieldSnapshot> TrialLiveTypingTarget::readSnapshot() {
    const auto owner = writableOwner();
    return owner ? std::optional(snapshotWithCaretAtEnd(owner->text())) : std::nullopt;
}

bool TrialLiveTypingTarget::typeText(std::string_view text, bool) {
    const auto owner = writableOwner();
    if (!owner) {
        return false;
    }
    owner->appendLive(text);
    return true;
}

void TrialLiveTypingTarget::pasteMultiline(std::string text, std::string typedBefore,
                                           PasteCompletion completion) {
    const auto current = readFieldValue();
    // With the prefix "Hi " and "a" typed before, the text must read exactly "Hi a"; otherwise
    // nothing is inserted.
    if (!current || *current != prefix_ + typedBefore) {
        completion(NativeLiveTypingPasteOutcome::unverified);
        return;
    }
    completion(typeText(text, false) ? NativeLiveTypingPasteOutcome::inserted
                                     : NativeLiveTypingPasteOutcome::unverified);
}

NativeLiveTypingFocusStanding TrialLiveTypingTarget::focusStanding(std::string_view) {
    return isStillFocused() ? NativeLiveTypingFocusStanding::inField : NativeLiveTypingFocusStanding::unclear;
}

} // namespace marlet
