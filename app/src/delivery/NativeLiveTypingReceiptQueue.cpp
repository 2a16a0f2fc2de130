// The queue of stable characters: typed at the pace of speech one key packet at a time, line breaks
// sent as clipboard batches, and everything flushed at once when the key comes up.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "keyexit/UnicodeKeyPackets.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using platform::Text;

bool startsLine(const std::string& character) {
    return Text::isLineBreak(std::string_view(character));
}

// A count past the end gives the whole list, and a count of 0 or an empty list gives an empty
// string.
std::string packetOf(const std::vector<std::string>& characters, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count && k < characters.size(); ++k) {
        text += characters[k];
    }
    return text;
}

std::string wholeMilliseconds(double seconds) {
    return std::to_string(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

} // namespace

// Appends the text and starts a drain if the queue was idle. Text that joins a busy queue is left
// to the drain already scheduled or to the batch in flight, so that a second chain of packets does
// not start beside the first.
void NativeLiveTypingReceipt::enqueueStable(const std::string& text) {
    const bool wasEmpty = pendingCharacters_.empty();
    // The new text may be what a line break at the front was waiting for. The wait is lifted and
    // sendBatch decides again, setting the flag anew if there is still too little.
    const bool wasWaiting = std::exchange(waitingForMultilineText_, false);
    if (!pacedBatchStartedAt_) {
        pacedBatchStartedAt_ = scheduler_.uptime();
    }
    const auto characters = Text::graphemes(text);
    pendingCharacters_.insert(pendingCharacters_.end(), characters.begin(), characters.end());
    pacedBatchCount_ += static_cast<std::int64_t>(characters.size());
    // The delay follows the whole backlog, not just the new text; a drain already scheduled keeps
    // the delay it was given.
    pacingDelay_ = NativeLiveTypingPacer::characterDelay(pendingCharacters_.size(), pacer_.cadence);
    Log::write("Native live typing queued " + std::to_string(characters.size()) + " stable characters at " +
               wholeMilliseconds(pacingDelay_) + " ms pacing");
    if (wasEmpty || wasWaiting) {
        drain(true);
    }
}

// Sends one packet or one batch from the front of the queue. With `paced` set, typePacket
// schedules the next drain itself; without it the caller has to loop, as flushQueued does.
void NativeLiveTypingReceipt::drain(bool paced) {
    // Nothing may overtake a paste whose outcome is not yet known, or the characters would land
    // out of order.
    if (multilineInFlight_) {
        return;
    }
    if (isStopped() || paused_ || pendingCharacters_.empty()) {
        logPacedBatch();
        return;
    }
    // A failed check has already paused the receipt and run any pending finish, so there is
    // nothing left to do here.
    if (NativeLiveTypingDeliveryRules::isCaret() && hasWritten_ && !documentStillShown()) {
        return;
    }
    // Every line break alike: none of them goes out as a key packet.
    const bool lineBreak = startsLine(pendingCharacters_.front());
    if (lineBreak && editedByPerson_ && !editedFormattingReady_ &&
        !NativeLiveTypingDeliveryRules::isCaret()) {
        plainTextContinuation(paced);
        return;
    }
    // A field that requires verified delivery gets ordinary text as a batch too, not as key
    // packets.
    if (!lineBreak && !target_->requiresVerifiedDelivery()) {
        typePacket(paced);
        return;
    }
    sendBatch(pendingCharacters_);
}

void NativeLiveTypingReceipt::typePacket(bool paced) {
    // The length counts queue entries, not bytes. It is at least 1, so a successful packet
    // shortens the queue and the loop in flushQueued moves on.
    const std::size_t length =
        target_->carriesSpaces()
            ? std::max<std::size_t>(UnicodeKeyPackets::packetLength(pendingCharacters_, 0), 1)
            : 1;
    const std::string packet = packetOf(pendingCharacters_, length);
    if (target_->typeText(packet, !hasWritten_)) {
        // Has to come before `hasWritten_` is set and before the packet is erased: it logs the
        // first character while the flag is still false and reads the text from the full queue.
        firstCharacterTyped();
        hasWritten_ = true;
        typed_ += packet;
        witness_ += packet;
        lastInsertionAt_ = scheduler_.uptime();
        pendingCharacters_.erase(pendingCharacters_.begin(),
                                 pendingCharacters_.begin() + static_cast<std::ptrdiff_t>(length));
        if (pendingCharacters_.empty()) {
            logPacedBatch();
        } else if (paced) {
            scheduleDrain();
        }
        return;
    }
    // A refused packet stays in the queue. Once something was written or pasted, or the focus is
    // gone, the receipt pauses and can resume; with an untouched field still in focus it stops,
    // leaving the text to ordinary insertion.
    const bool focused = target_->isStillFocused();
    if (hasWritten_ || didStartMultiline_ || !focused) {
        pause("the original field could not accept a paced character", !focused);
        return;
    }
    stop("the original field refused the first paced character; nothing was typed, ordinary insertion "
         "delivers "
         "the transcript");
}

// Picks the batch from the front: a leading line break goes by the paste policy, other text runs
// up to the next break. For "a", "b", a break and "c" the batch is "ab". The characters stay
// queued here; completeLiveBatch receives the batch together with its outcome.
void NativeLiveTypingReceipt::sendBatch(const std::vector<std::string>& queued) {
    std::optional<std::string> batch;
    if (startsLine(queued.front())) {
        batch =
            NativeLiveTypingPastePolicy::leadingBreakBatch(queued, target_->multilineNeedsFollowingText());
    } else {
        const auto end = std::ranges::find_if(queued, startsLine);
        batch = packetOf(queued, static_cast<std::size_t>(end - queued.begin()));
    }
    if (!batch || batch->empty()) {
        // The flag ends the loop in flushQueued; the next enqueueStable or runPendingFinish clears
        // it.
        waitingForMultilineText_ = true;
        return;
    }
    waitingForMultilineText_ = false;
    // Set before the paste is handed over, so that the completion finds the flags in place however
    // early it runs.
    multilineInFlight_ = true;
    didStartMultiline_ = true;
    const std::int64_t generation = LayoutSwitcher::shared().typedGen();
    target_->pasteMultiline(
        *batch, typed_,
        [self = shared_from_this(), batch = *batch, generation](NativeLiveTypingPasteOutcome outcome) {
            self->completeLiveBatch(outcome, batch, generation);
        });
}

// Under the caret rule, a window that shows another document no longer shows the field's text.
bool NativeLiveTypingReceipt::documentStillShown() {
    const double now = scheduler_.uptime();
    // At most one title read in a tenth of a second; in between, the last good answer is taken to
    // hold.
    if (now - documentCheckedAt_ < 0.1) {
        return true;
    }
    documentCheckedAt_ = now;
    const auto title = target_->windowTitle();
    // The first title read becomes the reference. If no title could be read, the reference stays
    // empty and the next check tries again.
    if (!documentTitle_) {
        documentTitle_ = title;
        return true;
    }
    if (title == documentTitle_) {
        return true;
    }
    // A changed title alone proves nothing, since a document can be renamed; the written text
    // still standing in the field outweighs it.
    if (const auto snapshot = target_->readSnapshot(); snapshot && witnessStillInField(*snapshot, title)) {
        return true;
    }
    pause("the field shows another document", true);
    runPendingFinish();
    return false;
}

void NativeLiveTypingReceipt::plainTextContinuation(bool paced) {
    if (plainTextFallback()) {
        // Without this stop, drain would meet the same line break and call back into this method
        // without end.
        if (!pendingCharacters_.empty() && startsLine(pendingCharacters_.front())) {
            stop("a line break survived the plain-text fallback");
            runPendingFinish();
            return;
        }
        Log::write("Native live typing: paragraph after a manual edit; continuing as plain text");
        drain(paced);
        return;
    }
    stop("plain-text fallback does not continue the written prefix");
    runPendingFinish();
}

// Keeps one timer outstanding at a time. The weak reference lets the receipt go while a timer is
// still pending.
void NativeLiveTypingReceipt::scheduleDrain() {
    if (drainScheduled_ || pendingCharacters_.empty() || isStopped()) {
        return;
    }
    drainScheduled_ = true;
    scheduler_.after(pacingDelay_, [weak = weak(), generation = drainGeneration_] {
        auto self = weak.lock();
        // flushQueued and emptyQueue raise the generation, so an older timer does nothing and
        // leaves `drainScheduled_` to a newer one. The flag is cleared before the drain because
        // that drain may schedule the next.
        if (self && self->drainGeneration_ == generation) {
            self->drainScheduled_ = false;
            self->drain(true);
        }
    });
}

// Closes the batch once the queue has run dry; with characters left or none counted it does
// nothing, so callers need not check.
void NativeLiveTypingReceipt::logPacedBatch() {
    if (!pendingCharacters_.empty() || pacedBatchCount_ < 1) {
        return;
    }
    const double elapsed = pacedBatchStartedAt_ ? scheduler_.uptime() - *pacedBatchStartedAt_ : 0;
    Log::write("Native live typing paced " + std::to_string(pacedBatchCount_) + " stable characters over " +
               wholeMilliseconds(elapsed) + " ms");
    ++pacedBatches_;
    pacedBatchCount_ = 0;
    pacedBatchStartedAt_.reset();
}

void NativeLiveTypingReceipt::firstCharacterTyped() {
    services_->markStartTiming("first-char");
    if (hasWritten_) {
        return;
    }
    const double now = scheduler_.uptime();
    std::string line =
        "Native live typing first character " + wholeMilliseconds(now - armedAt_) + " ms after capture start";
    if (firstHypothesisAt_) {
        line += ", first hypothesis at " + wholeMilliseconds(*firstHypothesisAt_ - armedAt_) + " ms";
    }
    if (flushing_ || finishRequested_) {
        line += ", at key-up";
    }
    Log::write(line);
    DictationLeadingSpace::logStart(
        target_->before(), packetOf(pendingCharacters_, pendingCharacters_.size()), target_->appName());
}

// Sends the queue without pacing. True means that it is empty and the receipt was not stopped; a
// batch still in flight or a line break waiting for text gives false.
bool NativeLiveTypingReceipt::flushQueued() {
    platform::assertMainThread();
    // Disarms a paced timer that is already set, which would otherwise drain in the middle of
    // later work.
    ++drainGeneration_;
    drainScheduled_ = false;
    flushing_ = true;
    const std::size_t queued = pendingCharacters_.size();
    while (!pendingCharacters_.empty() && !isStopped() && !paused_ && !multilineInFlight_ &&
           !waitingForMultilineText_) {
        drain(false);
    }
    if (pendingCharacters_.empty() && queued > 0) {
        Log::write("Native live typing flushed " + std::to_string(queued) +
                   " queued characters on key-up/final");
    }
    return pendingCharacters_.empty() && !isStopped();
}

void NativeLiveTypingReceipt::runPendingFinish() {
    // After the finish request the waiting line break is dropped with the rest of the queue, so
    // that it cannot hold up the finish.
    if (finishRequested_ && !multilineInFlight_ && waitingForMultilineText_) {
        emptyQueue();
        rebaseOnTyped();
    }
    if (multilineInFlight_ || (!pendingCharacters_.empty() && !isStopped() && !paused_)) {
        return;
    }
    // Taken out before the call, so the finish runs once even if it leads back here.
    if (auto finish = std::exchange(pendingFinish_, nullptr)) {
        finish();
    }
}

void NativeLiveTypingReceipt::emptyQueue() {
    ++drainGeneration_;
    drainScheduled_ = false;
    waitingForMultilineText_ = false;
    pendingCharacters_.clear();
    pacedBatchCount_ = 0;
    pacedBatchStartedAt_.reset();
}

} // namespace marlet
