// What the receipt does with the outcome of a clipboard batch while the person is still speaking:
// take it as written, go on as plain text without the paragraph, pause, or stop.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using Outcome = NativeLiveTypingPasteOutcome;

constexpr std::string_view fallbackFails = "plain-text fallback does not continue the written prefix";

} // namespace

// Under the caret rule, with a valid accumulator and no verified delivery, the outcome is judged
// below the strict block; in every other case the strict block decides and returns. Each way out
// ends in runPendingFinish, so a finish that waited for this batch gets its turn.
void NativeLiveTypingReceipt::completeLiveBatch(Outcome outcome, const std::string& batch,
                                                std::int64_t generation) {
    // Cleared before any branch, because insertionPauseTick does nothing while it is set.
    multilineInFlight_ = false;
    const bool focused = target_->isStillFocused();
    const bool caret = NativeLiveTypingDeliveryRules::isCaret();
    const bool verified = target_->requiresVerifiedDelivery();
    const bool valid = !accumulator_.isInvalid;
    const bool personTyped = LayoutSwitcher::shared().typedGen() != generation;
    auto stopHere = [this](const std::string& reason) {
        stop(reason);
        runPendingFinish();
    };
    if (!caret || verified || !valid) {
        // An edited or verified field that refused the batch unsent is paused instead of stopped,
        // so the text can still be written after a return. An unsupported batch counts here only
        // if a pause, lost focus or typing came in between.
        if ((editedByPerson_ || verified) && valid &&
            (outcome == Outcome::notPosted ||
             (outcome == Outcome::unsupported && (paused_ || !focused || personTyped)))) {
            pause("the original field refused an unsent live clipboard batch", false);
            runPendingFinish();
            return;
        }
        // Tested ahead of the outcome: under the strict rule even an inserted batch ends live
        // typing if the person typed, focus went or a pause began meanwhile.
        if (!valid || paused_ || !focused || personTyped) {
            return stopHere("the original field changed during multiline delivery");
        }
        switch (outcome) {
        case Outcome::notPosted:
            return stopHere("multiline paste refused before posting in the original field");
        case Outcome::unverified:
            return stopHere("multiline paste was not verified in the original field");
        case Outcome::inserted: {
            countBatchAsWritten(batch);
            const auto characters = platform::Text::graphemes(batch);
            // The queue may be shorter than the batch: with 12 graphemes in the batch and 9
            // queued, 9 are erased and the iterator stays inside the queue.
            const std::size_t taken = std::min(characters.size(), pendingCharacters_.size());
            pendingCharacters_.erase(pendingCharacters_.begin(),
                                     pendingCharacters_.begin() + static_cast<std::ptrdiff_t>(taken));
            return continueQueue();
        }
        case Outcome::unsupported:
            if (verified) {
                return stopHere("verified batch unavailable; no unverified Unicode fallback");
            }
            if (!plainTextFallback()) {
                return stopHere(std::string(fallbackFails));
            }
            Log::write("Native live typing: paragraph unsupported; continuing as plain text");
            return continueQueue();
        }
        return;
    }
    if (outcome == Outcome::inserted || outcome == Outcome::unverified) {
        if (outcome == Outcome::unverified) {
            NativeLiveTypingDeliveryRules::logCaretOverride(
                "paragraph receipt", "multiline paste was not verified in the original field");
        }
        // typed_ has to include the batch before catchUpDelivered reads it in the paused case.
        countBatchAsWritten(batch);
        const auto characters = platform::Text::graphemes(batch);
        if (paused_) {
            // The pause gave the queue back; the batch it could not stop is now part of what was written.
            accumulator_.catchUpDelivered(typed_);
        } else if (pendingCharacters_.size() >= characters.size() &&
                   std::equal(characters.begin(), characters.end(), pendingCharacters_.begin())) {
            // Erased only when the queue still begins with exactly these characters; any other
            // queue is left whole.
            pendingCharacters_.erase(pendingCharacters_.begin(),
                                     pendingCharacters_.begin() +
                                         static_cast<std::ptrdiff_t>(characters.size()));
        }
        return continueQueue();
    }
    // Only notPosted and unsupported get this far, so nothing is counted as written.
    if (!focused || paused_) {
        pause("focus left the original field before a paragraph", true);
        runPendingFinish();
        return;
    }
    if (!plainTextFallback()) {
        return stopHere(std::string(fallbackFails));
    }
    Log::write("Native live typing: paragraph not posted; continuing as plain text");
    continueQueue();
}

// The paragraph at which the typed text stops is refused and the rest queued again as plain text.
bool NativeLiveTypingReceipt::plainTextFallback() {
    // A refusal returns before the queue or the batch count is changed.
    if (!accumulator_.adoptProjected(typed_)) {
        return false;
    }
    const auto characters = platform::Text::graphemes(accumulator_.delivered);
    const std::size_t written = platform::Text::graphemeCount(typed_);
    const auto before = static_cast<std::int64_t>(pendingCharacters_.size());
    // With 40 graphemes in typed_ and 52 in delivered, the last 12 are queued. If typed_ is the
    // longer one, the minimum gives an empty queue.
    pendingCharacters_.assign(characters.begin() +
                                  static_cast<std::ptrdiff_t>(std::min(written, characters.size())),
                              characters.end());
    // The count moves by the change in queue length and stops at zero: a count of 20 with a queue
    // going from 15 to 12 becomes 17.
    pacedBatchCount_ = std::max<std::int64_t>(
        0, pacedBatchCount_ + static_cast<std::int64_t>(pendingCharacters_.size()) - before);
    return true;
}

// typed_ and witness_ grow together, so the next suffix and the next field check both start behind
// this batch. The queue is not touched; the caller removes the characters.
void NativeLiveTypingReceipt::countBatchAsWritten(const std::string& batch) {
    firstCharacterTyped();
    hasWritten_ = true;
    typed_ += batch;
    witness_ += batch;
}

// A flush under way is carried on as a flush; otherwise the paced drain goes on. The waiting
// finish is tried last, after the queue has had its chance to empty.
void NativeLiveTypingReceipt::continueQueue() {
    if (flushing_) {
        flushQueued();
    } else {
        drain(true);
    }
    runPendingFinish();
}

} // namespace marlet
