// The wait for the person's return: a final kept while the person is away, the return check that
// finds them back (or the field rebuilt, changed, or showing another document), the hour after which
// the wait ends, the three tails that may wait at a time, and what a new capture decides for them.
// Main thread.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingPendingTails.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/NativeLiveTypingReturnOffer.hpp"
#include "delivery/Paste.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

namespace Checks = NativeLiveTypingFieldChecks;
namespace Tails = NativeLiveTypingPendingTails;
using platform::Text;

// Seconds from the first deferral to expiry. endPendingReturn also subtracts it from the deadline
// to recover when the wait began.
constexpr double waitSeconds = 3600;
// Three ticks of the return timer; the margin keeps the sum of three ticks from falling short of it.
constexpr double recreatedProbeInterval = 1.2 - 1e-6;
// Least age in seconds of the first reading of partly landed text before a second one is acted on.
constexpr double landedReadAge = 0.39999;
// Seconds after a menu insertion during which a returned tail is not offered on the plate.
constexpr double menuInsertionQuiet = 1.0;
// Least length, in UTF-16 units, of text in the field that is enough to recognise the field by.
constexpr std::int64_t recognisableUnits = 12;

// The process-wide state of the waits.
struct PendingReturns {
    // Kept in ascending order of ordinal, so the front is the oldest wait.
    std::vector<std::shared_ptr<NativeLiveTypingReceipt>> receipts;
    std::int64_t lastOrdinal = 0;
    // True while supersedePendingReturns runs; afterResume reads it to keep the plate from opening
    // just as a new capture starts.
    bool superseding = false;
    double menuInsertionUntil = 0;
};

PendingReturns& pendingReturns() {
    return platform::Platform::current().shared<PendingReturns>();
}

std::string returnCharacterCount(std::string_view text) {
    return std::to_string(Text::graphemeCount(text));
}

// The first `count` characters of the text.
std::string firstCharacters(std::string_view text, std::int64_t count) {
    std::string head;
    const auto characters = Text::graphemes(text);
    // A count above the length gives the whole text; zero or less gives an empty string.
    for (std::int64_t i = 0; i < count && i < static_cast<std::int64_t>(characters.size()); ++i) {
        head += characters[static_cast<std::size_t>(i)];
    }
    return head;
}

} // namespace

// A reference to the shared list itself: erasing from it ends the registration. Loops that may
// stop receipts copy it first.
std::vector<std::shared_ptr<NativeLiveTypingReceipt>>& NativeLiveTypingReceipt::waiting() {
    return pendingReturns().receipts;
}

int NativeLiveTypingReceipt::waitingCount() {
    return static_cast<int>(waiting().size());
}

bool NativeLiveTypingReceipt::isWaiting() const {
    return std::ranges::any_of(waiting(), [this](const auto& receipt) { return receipt.get() == this; });
}

void NativeLiveTypingReceipt::noteMenuInsertion() {
    pendingReturns().menuInsertionUntil = Tails::clock() + menuInsertionQuiet;
}

void NativeLiveTypingReceipt::clearMenuInsertion() {
    pendingReturns().menuInsertionUntil = 0;
}

void NativeLiveTypingReceipt::stopReturnsForMenuInsertion(const std::string& transcript) {
    platform::assertMainThread();
    // Works on a copy, since stopping a receipt can change the list under the loop.
    const auto receipts = waiting();
    for (const auto& receipt : receipts) {
        if (receipt->pendingReturnTranscript_ == transcript) {
            receipt->stop("the person is inserting the dictation from the menu");
        }
    }
}

// Pauses, keeps the final for checkReturn and reports to the caller that nothing was delivered
// yet. It has to run before awaitReturn, which turns down a receipt without a deferred final.
void NativeLiveTypingReceipt::deferFinal(const std::string& raw, const std::string& processed,
                                         const std::string& reason, bool leave,
                                         const Completion& completion) {
    pause(reason, leave);
    deferredFinal_ = DeferredFinal{raw, processed};
    // A repeated deferral keeps the first start and the first deadline, so leaving again does not
    // lengthen the hour.
    if (!tailWaitingSince_) {
        tailWaitingSince_ = scheduler_.uptime();
    }
    if (!deferredDeadline_) {
        deferredDeadline_ = scheduler_.uptime() + waitSeconds;
    }
    registerWaiting();
    Log::write("Native live typing final waits for return to the original field");
    completion(std::nullopt);
}

void NativeLiveTypingReceipt::registerWaiting() {
    if (isWaiting()) {
        return;
    }
    auto& state = pendingReturns();
    // The ordinal is given once. A receipt that registers again sorts back to its old place and
    // does not count as the newest.
    if (!waitOrdinal_) {
        waitOrdinal_ = ++state.lastOrdinal;
    }
    state.receipts.push_back(shared_from_this());
    std::ranges::stable_sort(state.receipts, {}, [](const auto& receipt) { return *receipt->waitOrdinal_; });
    // The loop relies on stop taking the receipt off the list. With a limit of three, a fourth
    // tail ends the one with the lowest ordinal. The local copy of the pointer keeps that receipt
    // alive while it is being stopped.
    while (state.receipts.size() > Tails::limit) {
        const auto oldest = state.receipts.front();
        oldest->stop("more tails waited than the limit of " + std::to_string(Tails::limit) +
                     "; the oldest is left to history");
    }
}

void NativeLiveTypingReceipt::deliverAfterReturn(const std::string& raw, const std::string& processed) {
    finish(raw, processed, true, [weak = weak()](std::optional<std::string> text) {
        if (auto self = weak.lock()) {
            self->logPendingReturnResult(text);
        }
    });
}

// Registers who is told how the wait ends. With no deferred final the answer is false at once.
void NativeLiveTypingReceipt::awaitReturn(const std::string& transcript,
                                          std::function<void(bool)> completion) {
    platform::assertMainThread();
    if (!deferredFinal_) {
        completion(false);
        return;
    }
    // A second waiter is chained behind the first and both get the same result, the earlier one
    // first. The transcript of the first call stays in force.
    if (auto earlier = std::exchange(pendingReturnCompletion_, nullptr)) {
        pendingReturnCompletion_ = [earlier = std::move(earlier),
                                    later = std::move(completion)](bool verified) {
            earlier(verified);
            later(verified);
        };
        return;
    }
    pendingReturnTranscript_ = transcript;
    pendingReturnCompletion_ = std::move(completion);
}

void NativeLiveTypingReceipt::endPendingReturn(bool verified) {
    // Taken out first, so the completion runs once even if it leads back here.
    auto completion = std::exchange(pendingReturnCompletion_, nullptr);
    if (!completion) {
        return;
    }
    if (deferredDeadline_) {
        // The start is worked out from the deadline: with a deadline at 4600 and the clock at
        // 1090, the wait began at 1000 and lasted 90 s.
        const double waited = std::max(0.0, scheduler_.uptime() - (*deferredDeadline_ - waitSeconds));
        Log::write("Native live typing pending return ended in " + target_->appName() + " after " +
                   std::to_string(static_cast<std::int64_t>(std::llround(waited))) +
                   " s: " + (verified ? "verified in the field" : "not verified in the field"));
    }
    completion(verified);
}

// One pass of the return check. Each early exit leaves the receipt paused for a later pass or
// stopped; afterResume is reached when the focus, the document, the edits and the field content
// have all passed.
void NativeLiveTypingReceipt::checkReturn() {
    if (isStopped()) {
        return;
    }
    const double now = scheduler_.uptime();
    // Tested before the focus and the pause, so the wait expires even if the person never comes
    // back.
    if (deferredDeadline_ && deferredFinal_ && now >= *deferredDeadline_) {
        stop("pending return expired after one hour");
        return;
    }
    if (!paused_ || now < inputSettleUntil_ || !returnToFocus(now)) {
        return;
    }
    // Set by settlePendingReturn when a new capture kept this tail; from then on the title is
    // tested before the field is read.
    if (returnsOnlyUnderItsTitle_ && isOnOtherDocument(std::nullopt)) {
        return;
    }
    // Held inputs are settled first, and an edit has to be quiet for a while, so that the field is
    // not judged in the middle of the person's typing.
    reconcileHeldInputs();
    if (!heldInputs_.empty() ||
        ((editBeganAway_ || editPending_ || editedByPerson_) && scheduler_.uptime() < editQuietUntil_)) {
        return;
    }
    bool adoptsEdit = false;
    if (editPending_) {
        const auto edited = target_->readSnapshot();
        // Tested before the edit is adopted; otherwise the text of another document would be taken
        // as the person's edit of this one.
        if (isOnOtherDocument(edited)) {
            return;
        }
        if (clickChangedNothing(edited)) {
            // A click back into the field as it was left is a return, not an edit: taking it as one
            // would open a seam inside the word the leave cut.
            editPending_ = false;
            editBeganAway_ = false;
            sameTextCheck_.reset();
        } else {
            adoptsEdit = true;
            takeFieldAsEdited(edited);
            Log::write("Native live typing resumed after a manual edit");
        }
    }
    const auto snapshot = target_->readSnapshot();
    // The same reading under the same title was already judged to be another document. It is not
    // judged again until one of the two changes.
    if (notOurs_ && notOurs_->snapshot == snapshot && notOurs_->title == target_->windowTitle()) {
        return;
    }
    if (isOnOtherDocument(snapshot)) {
        notOurs_ = NotOurs{snapshot, target_->windowTitle()};
        return;
    }
    if (fieldUnchanged(snapshot)) {
        notOurs_.reset();
        interruptedWord_ = false;
        if (!editedByPerson_ && snapshot) {
            // Takes the dictated text back out of the reading, leaving the field as it would be
            // without it.
            originalAtReturn_ = Checks::withoutTextBeforeCaret(typed_, *snapshot);
        }
        if (!adoptsEdit) {
            Log::write("Native live typing resumed in the unchanged original field");
        }
    } else if (!resumeChangedField(snapshot, now)) {
        return;
    }
    afterResume();
}

// Step by step back to the original field, or to a rebuilt copy of it; false while the focus is
// elsewhere.
bool NativeLiveTypingReceipt::returnToFocus(double now) {
    // The cheap case comes first; the search for a rebuilt field starts once the original has lost
    // the focus.
    if (target_->isStillFocused()) {
        return true;
    }
    // The search is spaced out because checkReturn runs repeatedly; a `recreatedProbeAt_` of 0
    // means that it may run at once.
    if (NativeLiveTypingDeliveryRules::isCaret() && !editPending_ &&
        (recreatedProbeAt_ == 0 || now - recreatedProbeAt_ >= recreatedProbeInterval)) {
        recreatedProbeAt_ = now;
        // After an edit by the person, `typed_` may no longer match what stands in the field, so
        // the witness text is searched for instead.
        if (auto found = target_->findRecreatedField(editedByPerson_ ? witness_ : typed_)) {
            target_ = std::move(found);
            // What was remembered about the old field must not be compared with the new one, so
            // the verdict is dropped and the reading at leave is taken afresh.
            notOurs_.reset();
            const auto fresh = target_->readSnapshot();
            atLeave_ = fresh ? fresh : target_->before();
            Log::write("Native live typing found its text in a recreated field of " + target_->appName() +
                       "; continuing there after " + returnCharacterCount(typed_) + " characters");
            return true;
        }
        return false;
    }
    if (editPending_ && !closePendingEdit()) {
        return false;
    }
    pause("focus left the original field", true);
    return false;
}

// Needs the same value as at leave and the caret right behind the typed text. A caret elsewhere
// counts as an edit even if no character changed.
bool NativeLiveTypingReceipt::clickChangedNothing(const std::optional<FieldSnapshot>& snapshot) const {
    return !editedByPerson_ && !typed_.empty() && snapshot && atLeave_ &&
           snapshot->value == atLeave_->value && Checks::textBeforeCaret(typed_, *snapshot);
}

bool NativeLiveTypingReceipt::fieldUnchanged(const std::optional<FieldSnapshot>& snapshot) {
    // With nothing typed there is no text to find, so the caret and surroundings are compared with
    // the reading from before typing.
    if (typed_.empty() && !editedByPerson_) {
        return snapshot && target_->before() && Checks::typedTextAtCaret("", *target_->before(), *snapshot);
    }
    // A field taken as edited is compared with the reading it was taken from.
    const auto& left = editedByPerson_ && !atLeave_ ? rightSeamField_ : atLeave_;
    // Asks the finish rule whether the word "resume" could be appended now. Nothing is typed: an
    // answer to type exactly that suffix means that field and caret still fit the written text.
    const auto verdict = NativeLiveTypingFinish::verdict(
        {typed_, typed_, std::string("resume"), true, target_->secureInputBlocks(), true, left, false,
         editedByPerson_ ? std::optional(witness_) : std::nullopt},
        [&snapshot] { return snapshot; });
    return verdict == NativeLiveTypingFinish::Verdict::typeSuffix("resume");
}

// The field changed while the person was away: under the proof rule live typing ends; under the
// caret rule it goes on after what landed, or at the current caret. False ends the check.
bool NativeLiveTypingReceipt::resumeChangedField(const std::optional<FieldSnapshot>& snapshot, double now) {
    constexpr std::string_view changed = "the original field or caret changed while focus was away";
    if (!NativeLiveTypingDeliveryRules::isCaret()) {
        stop(std::string(changed));
        return false;
    }
    // Looks for how much of the typed text arrived. That makes sense just for a readable field
    // without the person's own edits; otherwise typing goes on at the current caret.
    const auto landed =
        editedByPerson_ || !snapshot ? std::nullopt : Checks::locateWritten(typed_, atLeave_, *snapshot);
    if (!landed) {
        NativeLiveTypingDeliveryRules::logCaretOverride(
            "return to the field", snapshot ? changed : "the original field cannot be read over AX");
        takeFieldAsEdited(snapshot);
        Log::write("Native live typing resumed at the current caret of the changed field");
        return true;
    }
    const auto posted = static_cast<std::int64_t>(Text::graphemeCount(typed_));
    // One reading may catch the field while posted keys are still arriving. The first find is just
    // noted, and typing the rest at once could double characters.
    if (!landedRead_) {
        landedRead_ = LandedRead{*landed, snapshot, now};
        Log::write(
            "Native live typing: " + std::to_string(*landed) + " of the " + std::to_string(posted) +
            " posted characters stand before the caret; the field is read again before the rest is typed");
        return false;
    }
    if (now - landedRead_->at < landedReadAge) {
        return false;
    }
    landedRead_.reset();
    // The count from the latest reading is used, not the noted one. If "hello" was posted and 3
    // characters landed, `typed_` becomes "hel" and the other 2 are typed again.
    typed_ = firstCharacters(typed_, *landed);
    witness_ = typed_;
    // The accumulator has to agree with the shortened text about what was delivered; if it cannot
    // go back that far, it is marked invalid.
    if (!accumulator_.retractDelivered(typed_)) {
        accumulator_.isInvalid = true;
    }
    interruptedWord_ = false;
    originalAtReturn_ = Checks::withoutTextBeforeCaret(typed_, *snapshot);
    Log::write("Native live typing resumed after " + std::to_string(*landed) + " of the " +
               std::to_string(posted) + " posted characters landed; the other " +
               std::to_string(posted - *landed) + " are typed again");
    return true;
}

std::int64_t NativeLiveTypingReceipt::waitedMilliseconds() const {
    if (!tailWaitingSince_) {
        return 0;
    }
    // Never negative; without a waiting tail the result is 0.
    return std::max<std::int64_t>(0, std::llround((scheduler_.uptime() - *tailWaitingSince_) * 1000));
}

// Ends the pause and its watchers, then takes one of three ways: offer the deferred tail, deliver
// it, or go on with live typing.
void NativeLiveTypingReceipt::afterResume() {
    paused_ = false;
    pausedByLeave_ = false;
    personTypedSinceLeave_ = false;
    if (returnTimer_) {
        returnTimer_->invalidate();
        returnTimer_.reset();
    }
    activationMonitor_.reset();
    if (deferredFinal_) {
        const std::int64_t waited = waitedMilliseconds();
        const auto decision = NativeLiveTypingReturnOffer::decide(
            waited, NativeLiveTypingReturnOffer::menuHoldsRemainder(pendingReturnTranscript_));
        Log::write("Native live typing return: " + std::to_string(waited) +
                   " ms after the tail began to wait; " +
                   std::string(NativeLiveTypingReturnOffer::logText(decision)));
        if (decision == NativeLiveTypingReturnOffer::Decision::offer) {
            const auto& state = pendingReturns();
            // The plate is held back while a new capture is settling the waits or shortly after a
            // menu insertion; the tail is settled either way.
            settleReturnedTail(waited, !state.superseding && Tails::clock() >= state.menuInsertionUntil);
            return;
        }
        // The wait is cleared and the receipt taken off the list before delivery. If finish has to
        // defer again, it registers anew with a full hour and its own start time.
        tailWaitingSince_.reset();
        deferredDeadline_.reset();
        std::erase_if(waiting(), [this](const auto& receipt) { return receipt.get() == this; });
        // Moved into a local first, so that a deferral during delivery can store a new final
        // without its being wiped afterwards.
        const DeferredFinal final = *std::exchange(deferredFinal_, std::nullopt);
        deliverAfterReturn(final.raw, final.processed);
        return;
    }
    if (!finishRequested_) {
        // Feeds the latest hypothesis in again, so that text which arrived during the pause is not
        // lost until the next one comes.
        receiveHypothesis(latestText_, latestBoundary_);
    }
}

// Ends the receipt instead of typing the tail: the remainder record is brought up to date, and the
// plate offers the rest if the field can be recognised.
void NativeLiveTypingReceipt::settleReturnedTail(std::int64_t waitedMilliseconds, bool returnCame) {
    const auto transcript = pendingReturnTranscript_;
    if (transcript && deferredFinal_) {
        // Has to come before stop, because landedPart gives nothing for a stopped receipt.
        if (auto landed = landedPart(deferredFinal_->raw, deferredFinal_->processed)) {
            DictationRemainder::update(*transcript, *landed);
        }
    }
    tailOfferedOnReturn_ = true;
    const std::string& inField = editedByPerson_ ? witness_ : typed_;
    // Counted in UTF-16 units, so an emoji outside the basic plane counts as 2: six of them reach
    // the 12.
    const bool recognisable = static_cast<std::int64_t>(Text::utf16Length(inField)) >= recognisableUnits;
    const std::string outcome =
        !returnCame    ? "a new dictation or an insertion is starting, so the rest stays in the menu"
        : recognisable ? "the rest is offered on the corner plate"
                       : "too little of it is in the field to recognise the field by, so the rest stays "
                         "in the menu";
    stop("the return came " + std::to_string(waitedMilliseconds) + " ms after the tail began to wait; " +
         outcome);
    if (!returnCame || !recognisable || !transcript) {
        return;
    }
    auto self = shared_from_this();
    ReturnOfferPlate::shared().show(
        *transcript,
        [self] { return self->target_->frontmostIsTarget() && self->target_->elementIsFocused(); },
        [self] {
            // Asked apart from the lighter focus test above: this one also reads the field and
            // wants the written text still there. The captured pointer keeps the stopped receipt
            // alive for as long as the plate holds these callbacks.
            if (!self->target_->isStillFocused() || self->target_->secureInputBlocks()) {
                return false;
            }
            const auto fresh = self->target_->readSnapshot();
            return fresh && self->witnessStillInField(*fresh, self->target_->windowTitle());
        });
}

// Decides for each waiting tail when a new capture starts. `closingPlate` also turns on the log
// line for tails that are kept.
void NativeLiveTypingReceipt::supersedePendingReturns(bool closingPlate) {
    platform::assertMainThread();
    if (closingPlate) {
        ReturnOfferPlate::shared().closeOffer(ReturnOfferPlate::Close::newDictation);
    }
    auto& state = pendingReturns();
    state.superseding = true;
    const double started = Tails::clock();
    // A copy, since settling a receipt can take it off the shared list.
    const auto receipts = state.receipts;
    for (const auto& receipt : receipts) {
        // The time budget is shared by the whole loop. Once it is spent, later receipts are told
        // so, and those whose application is in front stop without reading the focus.
        receipt->settlePendingReturn(closingPlate, Tails::clock() - started < Tails::focusReadBudget);
    }
    state.superseding = false;
}

void NativeLiveTypingReceipt::settlePendingReturn(bool log, bool readsInTime) {
    if (isStopped()) {
        return;
    }
    // This default stands when the target application is not in front; its field is then not read
    // at all.
    auto decision = Tails::Decision::keep("the next capture is in another application");
    if (target_->frontmostIsTarget()) {
        if (!readsInTime) {
            stop("a new capture superseded the pending return: the focus reads at its start ran out of time");
            return;
        }
        const std::string& text = editedByPerson_ ? witness_ : typed_;
        decision = Tails::decision(target_->focusStanding(text));
        if (decision.kind == Tails::Decision::Kind::offer) {
            const bool caret = NativeLiveTypingDeliveryRules::isCaret();
            if (caret) {
                // Lets the search for a rebuilt field run now, without waiting for its interval.
                recreatedProbeAt_ = 0;
                checkReturn();
                // The check delivered, offered or ended the tail, so there is nothing left to
                // decide.
                if (!isWaiting()) {
                    return;
                }
            }
            const bool fieldConfirmed = target_->isStillFocused();
            bool anotherDocument = false;
            // A title says something when one was recorded earlier and the text is long enough to
            // recognise. With fewer than 12 units, or a field that cannot be read, the document is
            // not called another one.
            if (caret && Text::utf16Length(text) >= static_cast<std::size_t>(recognisableUnits) &&
                documentTitle_) {
                const auto title = target_->windowTitle();
                if (title && title != documentTitle_) {
                    if (const auto fresh = target_->readSnapshot()) {
                        // Both tests have to pass for the field to count as the same document: the
                        // text is in it, and it stands before the caret or can be located.
                        anotherDocument =
                            !(Checks::witnessInField(text, *fresh, atLeave_, personTypedSinceLeave_) &&
                              Checks::textBeforeCaretOrLocated(text, atLeave_, *fresh));
                    }
                }
            }
            decision = Tails::sameFieldDecision(anotherDocument, fieldConfirmed);
            if (decision.kind == Tails::Decision::Kind::keep) {
                // From now on checkReturn tests the title first and stays away while another
                // document is shown.
                returnsOnlyUnderItsTitle_ = true;
            }
        }
    }
    if (decision.kind == Tails::Decision::Kind::revoke) {
        stop(decision.reason);
        return;
    }
    if (log) {
        Log::write("Native live typing pending return kept in " + target_->appName() + ": " +
                   decision.reason + "; " + std::to_string(waitingCount()) + " tail(s) wait");
    }
}

// Describes what stands in the field and what is still to come, or nothing if the receipt is
// stopped, its text differs from what the accumulator delivered, or the rest of a word is being
// skipped.
std::optional<DictationRemainder::Record>
NativeLiveTypingReceipt::landedPart(const std::string& raw, const std::string& processed) const {
    if (isStopped() || typed_ != accumulator_.delivered || skipRestOfWord_) {
        return std::nullopt;
    }
    const auto suffix = finalContinuation(raw, processed);
    if (!suffix) {
        return std::nullopt;
    }
    if (editedByPerson_) {
        return DictationRemainder::Record{witness_, *suffix, seamPending_, std::nullopt};
    }
    const auto seen = Paste::locateTextInField(typed_, atLeave_);
    // An unknown position counts as complete. With 10 characters typed and 7 located, the record
    // carries 7; with 10 located, or none found, it carries no count.
    const bool all = !seen || *seen >= static_cast<std::int64_t>(Text::graphemeCount(typed_));
    return DictationRemainder::Record{typed_, *suffix, false, all ? std::nullopt : seen};
}

} // namespace marlet
