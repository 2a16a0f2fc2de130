// The end of a live-typed dictation: the queue flushed, the rest of the final typed (or pasted when
// it breaks lines), the whole text reported to the pipeline, or the final kept for the return.
#include "common/Log.hpp"
#include "delivery/DictationLeadingSpace.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingFinish.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

// Counts graphemes, not bytes, so the logs give the number of characters a person would see.
std::string finishCharacterCount(std::string_view text) {
    return std::to_string(Text::graphemeCount(text));
}

bool breaksLines(std::string_view text) {
    const auto characters = Text::graphemes(text);
    return std::ranges::any_of(characters, [](const std::string& c) { return Text::isLineBreak(c); });
}

constexpr std::string_view editedMultilineDeferral =
    "the original field could not accept the edited multiline final suffix";

} // namespace

// The finish is stored before the queue is flushed. A batch whose outcome arrives later runs it
// from completeLiveBatch or continueQueue, and the direct call at the end covers a flush with
// nothing left to wait for. Runs on the main thread only.
void NativeLiveTypingReceipt::requestFinish(const std::string& raw, const std::string& processed,
                                            Completion completion) {
    platform::assertMainThread();
    // With nothing written, begun, awaited or paused there is no live text to complete, and a
    // second request must not replace the first one's stored completion. Both get nullopt at once.
    if ((!hasWritten_ && !didStartMultiline_ && !waitingForMultilineText_ && !paused_) || finishRequested_) {
        completion(std::nullopt);
        return;
    }
    finishRequested_ = true;
    // The held tail must not be committed by the pause tick once the final text is known.
    if (insertionPauseTimer_) {
        insertionPauseTimer_->invalidate();
        insertionPauseTimer_.reset();
    }
    // Holds the receipt weakly, so a stored finish does not keep it alive; the texts and the
    // completion are copied because the finish may run after this call has returned.
    pendingFinish_ = [weak = weak(), raw, processed, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            self->finish(raw, processed, false, completion);
        }
    };
    flushQueued();
    runPendingFinish();
}

// The suffix on a copy: the accumulator itself stays as it is until the final is complete, so a
// final that waits can be computed again at the return.
std::optional<std::string> NativeLiveTypingReceipt::finalContinuation(const std::string& raw,
                                                                      const std::string& processed) const {
    NativeLiveTypingAccumulator copy = accumulator_;
    return copy.finalSuffixApplyingFinalPeriod(raw, processed);
}

// Decides whether the final can be written now. While the field is out of focus, settling or being
// edited, the final is deferred, unless everything is already typed; otherwise finishFocused
// writes what is missing. A stopped receipt is never deferred here and goes on to finishFocused.
void NativeLiveTypingReceipt::finish(const std::string& raw, const std::string& processed, bool afterReturn,
                                     const Completion& completion) {
    const bool focused = target_->isStillFocused();
    if (paused_) {
        // An input whose release was not observed would stay in heldInputs_ and keep a paused
        // receipt from going on.
        reconcileHeldInputs();
    }
    const double now = scheduler_.uptime();
    const bool settled = focused && now >= inputSettleUntil_ && !editPending_;
    // A paused receipt needs more than a settled field: no key or button still down and, after an
    // edit, the quiet time over. With editQuietUntil_ at 12.0, a finish at 11.8 is deferred and
    // one at 12.0 goes on.
    const bool goesOn =
        settled && (!paused_ || (heldInputs_.empty() && (!editedByPerson_ || now >= editQuietUntil_)));
    if (!goesOn && !isStopped()) {
        const bool caret = NativeLiveTypingDeliveryRules::isCaret();
        // Under the caret rule a lost focus does not matter if nothing is left to write: the queue
        // is empty, typed_ equals delivered and the final adds an empty suffix. A missing suffix
        // is not the same as an empty one and still defers.
        if (caret && pendingCharacters_.empty() && !editPending_ && typed_ == accumulator_.delivered) {
            if (const auto suffix = finalContinuation(raw, processed); suffix && suffix->empty()) {
                Log::write("Native live typing: all " + finishCharacterCount(typed_) +
                           " characters were typed before focus left; nothing waits for a return");
                if (returnTimer_) {
                    returnTimer_->invalidate();
                    returnTimer_.reset();
                }
                if (afterReturn) {
                    // The field is audited, so the pending return ends with what it finds.
                    Log::write("Native live typing pending return: suffix posted; checking field delivery");
                    // The completion passed on is empty; when pendingReturnCompletion_ is set, the
                    // audit's answer goes out through endPendingReturn.
                    completeFinal("", "", [](std::optional<std::string>) {});
                    return;
                }
                // Invalidated first, so the accumulator takes no further part once typed_ has been
                // reported as the whole text.
                accumulator_.isInvalid = true;
                stopManualInputMonitor();
                completion(typed_);
                return;
            }
        }
        // The flag before the completion is true only when focus is gone; an edit still open in
        // the focused field defers without counting as a leave.
        deferFinal(raw, processed,
                   focused && editPending_
                       ? "capture ended while the person was editing the original field"
                       : "capture ended outside the original field or while focus was settling",
                   !focused, completion);
        return;
    }
    if (paused_) {
        // Gives the pause its chance to end before anything is written; paused_ may have changed
        // when this returns.
        checkReturn();
    }
    // Still paused although input and quiet time would allow going on, so checkReturn held back
    // because of the field itself. The final waits instead of being written into it.
    if (readyToResume()) {
        deferFinal(raw, processed,
                   landedRead_ ? "the field is read once more before the part that did not land is typed"
                               : "the original field shows another document",
                   false, completion);
        return;
    }
    finishFocused(raw, processed, afterReturn, completion);
}

// Empties the queue, works out what the final still lacks and acts on the verdict: refuse,
// complete or type the suffix. The flush comes first, because the verdict compares typed_ with the
// accumulator and queued characters would count as missing.
void NativeLiveTypingReceipt::finishFocused(const std::string& raw, const std::string& processed,
                                            bool afterReturn, const Completion& completion) {
    if (!flushQueued()) {
        logAuditSkipped("live typing stopped (" + stopReason_.value_or("flush refused") + ")");
        completion(std::nullopt);
        return;
    }
    const bool focused = target_->isStillFocused();
    // The flush itself can end in a pause. Without focus goesOn is false in finish, so a receipt
    // that is not stopped defers the text there instead of coming back here.
    if (paused_ && !focused) {
        finish(raw, processed, afterReturn, completion);
        return;
    }
    const auto suffix = finalContinuation(raw, processed);
    const bool caret = NativeLiveTypingDeliveryRules::isCaret();
    const auto verdict = finishVerdict(suffix, caret, focused);
    if (caret && paused_) {
        // A second verdict without the caret override, used for the log only: it records the cases
        // where the proof rule would have refused and the caret rule did not refuse for the same
        // reason.
        const auto strict = finishVerdict(suffix, false, focused);
        using Kind = NativeLiveTypingFinish::Verdict::Kind;
        if (strict.kind == Kind::refuse && !(verdict.kind == Kind::refuse && verdict.text == strict.text)) {
            NativeLiveTypingDeliveryRules::logCaretOverride("final after a pause", strict.text);
        }
    }
    switch (verdict.kind) {
    case NativeLiveTypingFinish::Verdict::Kind::refuse:
        // A refusal writes nothing and reports nullopt; the live text already in the field stays
        // there.
        stop(verdict.text);
        Log::write("Native live typing final refused: " + verdict.text + "; " + finishCharacterCount(typed_) +
                   " characters typed, " + finishCharacterCount(suffix.value_or("")) +
                   " missing, nothing typed anywhere");
        logAuditSkipped(verdict.text);
        completion(std::nullopt);
        return;
    case NativeLiveTypingFinish::Verdict::Kind::complete:
        // No characters are missing, but completeFinal still has to add a space before a word on
        // the right, start the audit and report.
        completeFinal("", "", completion);
        return;
    case NativeLiveTypingFinish::Verdict::Kind::typeSuffix:
        finishSuffix(verdict.text, raw, processed, afterReturn, completion);
        return;
    }
}

// Chooses how the missing text is written: typed in one go, pasted when it breaks lines or needs
// verified delivery, or flattened to plain text. The outcome of a paste comes back later through
// handleMultilineFinalOutcome.
void NativeLiveTypingReceipt::finishSuffix(const std::string& suffix, const std::string& raw,
                                           const std::string& processed, bool afterReturn,
                                           const Completion& completion) {
    // Taken before applySeam, which uses up the pending seam. A deferred final is computed again
    // from the start and would otherwise lose the space or the skipped word ending.
    const SeamState seam = seamState();
    // The false keeps applySeam from typing: a space needed at the seam comes back as part of the
    // text, so \"next\" may return as \" next\" and go out in one write.
    const std::string rest = editedByPerson_ ? applySeam(suffix, false) : suffix;
    // The seam can use up the whole suffix, for instance when it holds just \"ing\" and the rest
    // of an interrupted word is to be skipped.
    if (rest.empty()) {
        completeFinal("", "", completion);
        return;
    }
    // Builds the deferral without running it. The reason is copied into a string, since the view
    // might not outlive a paste that answers later.
    auto deferWith = [weak = weak(), seam, raw, processed, afterReturn, completion](std::string_view reason) {
        return [weak, seam, raw, processed, afterReturn, completion, reason = std::string(reason)] {
            if (auto self = weak.lock()) {
                self->restoreSeam(seam);
                self->deferFinal(raw, processed, reason, false, completion);
            }
        };
    };
    if (breaksLines(rest) || target_->requiresVerifiedDelivery()) {
        // Under the proof rule an edited field without a ready paragraph proof gets no paste; the
        // suffix goes straight to plain text, and a refusal there defers it.
        if (editedByPerson_ && !editedFormattingReady_ && !target_->requiresVerifiedDelivery() &&
            !NativeLiveTypingDeliveryRules::isCaret()) {
            plainTextFinalFallback(
                rest, raw,
                deferWith("the original field could not accept the edited plain-text final suffix"),
                completion);
            return;
        }
        // Read before the paste, so the outcome handler can tell whether the person typed while it
        // was under way.
        const std::int64_t generation = LayoutSwitcher::shared().typedGen();
        target_->pasteMultiline(rest, typed_,
                                [weak = weak(), rest, raw, generation,
                                 deferEdited = deferWith(editedMultilineDeferral),
                                 completion](NativeLiveTypingPasteOutcome outcome) {
                                    if (auto self = weak.lock()) {
                                        self->handleMultilineFinalOutcome(outcome, rest, raw, generation,
                                                                          deferEdited, completion);
                                    }
                                });
        return;
    }
    // Typed text and trailing space go out in one write; the space is returned apart, so
    // completeFinal knows not to type another.
    const auto [accepted, space] = typeFinalSuffix(rest);
    if (!accepted) {
        deferWith("the original field could not accept the final suffix")();
        return;
    }
    completeFinal(rest, space, completion);
}

// After an edit the witness goes along as well, because typed_ alone no longer describes the
// field. The snapshot is handed over as a callback and is read only if the verdict asks for it.
NativeLiveTypingFinish::Verdict
NativeLiveTypingReceipt::finishVerdict(const std::optional<std::string>& suffix, bool override,
                                       bool focused) {
    return NativeLiveTypingFinish::verdict({typed_, accumulator_.delivered, suffix, paused_,
                                            target_->secureInputBlocks(), focused, atLeave_, override,
                                            editedByPerson_ ? std::optional(witness_) : std::nullopt},
                                           [this] { return target_->readSnapshot(); });
}

// With a word right of the caret, \"end\" is sent as \"end \" and the result is true with one
// space. A refusal returns an empty space, so the caller has nothing to add to its records.
std::pair<bool, std::string> NativeLiveTypingReceipt::typeFinalSuffix(const std::string& suffix) {
    const std::string space = target_->carriesSpaces() && spaceBeforeRightWord(suffix) ? " " : "";
    if (!target_->typeText(suffix + space, false)) {
        return {false, ""};
    }
    return {true, space};
}

// After an edit the expected text and the field come from witness_ and rightSeamField_, otherwise
// from typed_ and the field as it was before typing. Verified delivery gets no extra space, and
// neither does an edited field to which the final adds nothing.
bool NativeLiveTypingReceipt::spaceBeforeRightWord(const std::string& suffix) const {
    if (target_->requiresVerifiedDelivery() || (editedByPerson_ && suffix.empty())) {
        return false;
    }
    const std::string expected = (editedByPerson_ ? witness_ : typed_) + suffix;
    const auto& field = editedByPerson_ ? rightSeamField_ : target_->before();
    return DictationLeadingSpace::trailingSpace(expected, field, false) == " ";
}

// Expects the suffix to be in the field already and not yet in typed_; the only thing typed here
// is a single space. It closes the accumulator, updates the records, starts the audit and reports.
// The reported text leaves out that space, while the audit includes it.
void NativeLiveTypingReceipt::completeFinal(const std::string& suffix, const std::string& spaceWritten,
                                            const Completion& completion) {
    accumulator_.isInvalid = true;
    stopManualInputMonitor();
    if (paused_ && !suffix.empty()) {
        Log::write("Native live typing: focus came back to the original field unchanged; typed the " +
                   finishCharacterCount(suffix) + " missing characters after " +
                   finishCharacterCount(typed_));
    }
    const std::size_t typedBefore = Text::graphemeCount(typed_);
    const std::string live = typed_;
    typed_ += suffix;
    const std::string delivered = typed_;
    // Left empty unless the field is read through accessibility and no correctionSink is set. It
    // captures the target and not the receipt, so the receipt need not outlive the log.
    std::function<std::optional<FieldSnapshot>()> reread;
    if (target_->readsThroughAccessibility() && !LayoutSwitcher::shared().correctionSink) {
        reread = [target = target_] { return target->readSnapshot(); };
    }
    DictationLeadingSpace::logFinal(target_->before(), delivered, static_cast<std::int64_t>(typedBefore),
                                    target_->appName(), editedByPerson_, std::move(reread));
    const std::string label = target_->appName() + ", " + finishCharacterCount(delivered) +
                              " chars: " + finishCharacterCount(live) + " live + " +
                              finishCharacterCount(suffix) + " final, " + std::to_string(pacedBatches_) +
                              " paced batches, anchor " +
                              (target_->before() && target_->before()->selStart ? "caret" : "tail");
    std::string space = spaceWritten;
    if (!space.empty()) {
        Log::write(
            "Native live typing: one space after the final, before the word right of the caret (in the "
            "final's own write)");
    } else if (spaceBeforeRightWord(suffix)) {
        // A refused space is only logged; the final itself still counts as delivered.
        if (target_->typeText(" ", false)) {
            space = " ";
            Log::write("Native live typing: one space after the final, before the word right of the caret");
        } else {
            Log::write("Native live typing: the field refused the space before the word right of the caret");
        }
    }
    typed_ += space;
    // Fixed before the audit starts, so the callback acts on the state at completion and not on
    // what the receipt holds later.
    const bool reportsBack = pendingReturnCompletion_ || target_->requiresVerifiedDelivery();
    const auto audited = [weak = weak(), reportsBack, delivered, completion](bool verified) {
        auto self = weak.lock();
        if (!self || !reportsBack) {
            return;
        }
        self->endPendingReturn(verified);
        if (self->target_->requiresVerifiedDelivery()) {
            // A verified target reports its text only after the audit, and nullopt if the field
            // did not prove it.
            completion(verified ? std::optional(delivered) : std::nullopt);
        }
    };
    const std::int64_t generation = LayoutSwitcher::shared().typedGen();
    witness_ += suffix + space;
    if (editedByPerson_) {
        // After an edit the submission is the text expected before the caret, the person's part
        // included, not just what was dictated.
        submissionText_ = witness_.empty() ? std::nullopt : std::optional(witness_);
        auditAfterManualEdit(label, generation, audited);
    } else {
        auditFinal(delivered + space, label, generation, 0, std::nullopt, audited);
    }
    // Without verified delivery the pipeline gets the text at once and does not depend on the
    // audit.
    if (!target_->requiresVerifiedDelivery()) {
        completion(delivered);
    }
}

// Writes the final suffix without its line breaks. If the field refuses this too, the refused
// callback decides what follows; when none is given, the finish ends with nullopt.
void NativeLiveTypingReceipt::plainTextFinalFallback(const std::string& given, const std::string& raw,
                                                     const std::function<void()>& refused,
                                                     const Completion& completion) {
    // The paragraph refused where the typed text ends gives its capital back as spoken; a rendering
    // that differs only in letter case keeps the suffix as given.
    std::string suffix = given;
    if (const auto plain = accumulator_.plainFinalSuffix(raw, typed_);
        plain && Text::lowercased(*plain) != Text::lowercased(given)) {
        suffix = *plain;
    }
    // Flattened together with typed_, so the join is seen in context. The starting point is a
    // grapheme count, while the cut below works in bytes.
    const std::string line =
        NativeLiveTypingAccumulator::flattenLineBreaks(typed_ + suffix, Text::graphemeCount(typed_));
    // If typed_ is \"One.\" and the flattened line is \"One. Two\", the part from byte 4 on is \"
    // Two\". The minimum keeps substr from throwing when the line is shorter than typed_.
    const std::string flat = line.substr(std::min(typed_.size(), line.size()));
    const auto [accepted, space] = typeFinalSuffix(flat);
    if (!accepted) {
        if (refused) {
            refused();
            return;
        }
        logAuditSkipped("the original field refused the plain-text final suffix");
        completion(std::nullopt);
        return;
    }
    Log::write("Native live typing: final paragraph unsupported; delivered plain text");
    completeFinal(flat, space, completion);
}

// Settles the final after a paste attempt: complete it, go on as plain text, defer it for the
// return or give up with nullopt. The suffix is not in typed_ yet, and only completeFinal adds it.
void NativeLiveTypingReceipt::handleMultilineFinalOutcome(NativeLiveTypingPasteOutcome outcome,
                                                          const std::string& suffix, const std::string& raw,
                                                          std::int64_t generation,
                                                          const std::function<void()>& deferEdited,
                                                          const Completion& completion) {
    using Outcome = NativeLiveTypingPasteOutcome;
    const bool verifiedTarget = target_->requiresVerifiedDelivery();
    const bool strict = !NativeLiveTypingDeliveryRules::isCaret() || verifiedTarget || isStopped() ||
                        outcome == Outcome::inserted;
    const auto skip = [this, &completion](const std::string& reason) {
        logAuditSkipped(reason);
        completion(std::nullopt);
    };
    if (outcome == Outcome::inserted) {
        completeFinal(suffix, "", completion);
        return;
    }
    if (outcome == Outcome::unverified) {
        constexpr std::string_view reason = "the multiline final suffix was not verified";
        // Under the strict rule an unproved paste is reported as not delivered. It is not typed
        // again either, since the text may already be in the field.
        if (strict) {
            skip(std::string(reason));
            return;
        }
        NativeLiveTypingDeliveryRules::logCaretOverride("final paragraph receipt", reason);
        completeFinal(suffix, "", completion);
        return;
    }
    if (!strict) {
        // Under the caret rule an unsent paragraph may still go out as plain text, but only into a
        // focused field that is not paused; otherwise it waits.
        if (target_->isStillFocused() && !paused_) {
            plainTextFinalFallback(suffix, raw, deferEdited, completion);
        } else {
            deferEdited();
        }
        return;
    }
    if (outcome == Outcome::notPosted) {
        // Nothing was posted, so waiting cannot double the text. Only an edited field, or a paused
        // one with verified delivery, gets that wait.
        if ((editedByPerson_ || (verifiedTarget && paused_)) && !isStopped()) {
            deferEdited();
        } else {
            skip("the original field refused the multiline final before posting");
        }
        return;
    }
    if (verifiedTarget) {
        skip("verified final batch unavailable; no Unicode fallback");
    } else if (!isStopped() && !paused_ && target_->isStillFocused() &&
               LayoutSwitcher::shared().typedGen() == generation) {
        // Reached only if focus held and typedGen is unchanged since the paste began. No refusal
        // callback goes along, so a second refusal ends the finish with nullopt.
        plainTextFinalFallback(suffix, raw, nullptr, completion);
    } else if (editedByPerson_ && !isStopped()) {
        deferEdited();
    } else {
        skip("the original field changed before plain-text final delivery");
    }
}

NativeLiveTypingReceipt::SeamState NativeLiveTypingReceipt::seamState() const {
    return {seamPending_, skipRestOfWord_, seamField_};
}

// Puts back the three fields applySeam may use up, so the next finish meets the same seam.
void NativeLiveTypingReceipt::restoreSeam(const SeamState& state) {
    seamPending_ = state.seamPending;
    skipRestOfWord_ = state.skipRestOfWord;
    seamField_ = state.seamField;
}

void NativeLiveTypingReceipt::logAuditSkipped(const std::string& reason) const {
    Log::write("live-typing/audit: skipped - " + reason + " (" + target_->appName() + ", " +
               finishCharacterCount(typed_) + " chars typed live, " + std::to_string(pacedBatches_) +
               " paced batches)");
}

void NativeLiveTypingReceipt::logPendingReturnResult(const std::optional<std::string>& text) {
    Log::write(std::string("Native live typing pending return: ") +
               (text ? "suffix posted; checking field delivery" : "refused"));
    // A refusal closes the pending return only if no final is waiting; a final deferred once more
    // keeps it open for the next return. When text was posted, the audit closes it instead.
    if (!text && !deferredFinal_) {
        endPendingReturn(false);
    }
    stopManualInputMonitor();
}

} // namespace marlet
