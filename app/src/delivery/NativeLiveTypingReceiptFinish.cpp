// The end of a live-typed dictation: the queue flushed, the rest of the final typed, and the whole
// text reported to the pipeline.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingFinish.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet {
namespace {

using platform::Text;

std::string characterCount(std::string_view text) {
    return std::to_string(Text::graphemeCount(text));
}

} // namespace

void NativeLiveTypingReceipt::requestFinish(const std::string& raw, const std::string& processed,
                                            Completion completion) {
    platform::assertMainThread();
    if ((!hasWritten_ && !didStartMultiline_ && !waitingForMultilineText_ && !paused_) || finishRequested_) {
        completion(std::nullopt);
        return;
    }
    finishRequested_ = true;
    if (insertionPauseTimer_) {
        insertionPauseTimer_->invalidate();
        insertionPauseTimer_.reset();
    }
    pendingFinish_ = [weak = weak(), raw, processed, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            self->finish(raw, processed, completion);
        }
    };
    flushQueued();
    runPendingFinish();
}

// Least body: a final that finds the person away or editing does not wait for the return; only a
// receipt that is still typing in its focused field types the rest, on one line.
void NativeLiveTypingReceipt::finish(const std::string& raw, const std::string& processed,
                                     const Completion& completion) {
    if (isStopped() || !flushQueued()) {
        logAuditSkipped("live typing stopped (" + stopReason_.value_or("flush refused") + ")");
        completion(std::nullopt);
        return;
    }
    if (paused_ || !target_->isStillFocused()) {
        logAuditSkipped("the original field is not focused");
        completion(std::nullopt);
        return;
    }
    const auto suffix = accumulator_.finalSuffixApplyingFinalPeriod(raw, processed);
    const auto verdict =
        NativeLiveTypingFinish::verdict({typed_, accumulator_.delivered, suffix, false,
                                         target_->secureInputBlocks(), true, atLeave_, false, std::nullopt},
                                        [this] { return target_->readSnapshot(); });
    if (verdict.kind == NativeLiveTypingFinish::Verdict::Kind::refuse) {
        stop(verdict.text);
        Log::write("Native live typing final refused: " + verdict.text + "; " + characterCount(typed_) +
                   " characters typed, " + characterCount(suffix.value_or("")) +
                   " missing, nothing typed anywhere");
        logAuditSkipped(verdict.text);
        completion(std::nullopt);
        return;
    }
    std::string rest = editedByPerson_ ? applySeam(*suffix, false) : *suffix;
    const std::string line =
        NativeLiveTypingAccumulator::flattenLineBreaks(typed_ + rest, Text::graphemeCount(typed_));
    rest = line.substr(std::min(typed_.size(), line.size()));
    if (!rest.empty() && !target_->typeText(rest, false)) {
        stop("the original field could not accept the final suffix");
        logAuditSkipped("the original field could not accept the final suffix");
        completion(std::nullopt);
        return;
    }
    completeFinal(rest, completion);
}

void NativeLiveTypingReceipt::completeFinal(const std::string& suffix, const Completion& completion) {
    accumulator_.isInvalid = true;
    stopManualInputMonitor();
    const std::size_t typedBefore = Text::graphemeCount(typed_);
    const std::string live = typed_;
    typed_ += suffix;
    const std::string delivered = typed_;
    std::function<std::optional<FieldSnapshot>()> reread;
    if (target_->readsThroughAccessibility() && !LayoutSwitcher::shared().correctionSink) {
        reread = [target = target_] { return target->readSnapshot(); };
    }
    DictationLeadingSpace::logFinal(target_->before(), delivered, static_cast<std::int64_t>(typedBefore),
                                    target_->appName(), editedByPerson_, std::move(reread));
    const std::string label = target_->appName() + ", " + characterCount(delivered) +
                              " chars: " + characterCount(live) + " live + " + characterCount(suffix) +
                              " final, " + std::to_string(pacedBatches_) + " paced batches, anchor " +
                              (target_->before() && target_->before()->selStart ? "caret" : "tail");
    const bool reportsBack = pendingReturnCompletion_ || target_->requiresVerifiedDelivery();
    const auto audited = [weak = weak(), reportsBack, delivered, completion](bool verified) {
        auto self = weak.lock();
        if (!self || !reportsBack) {
            return;
        }
        self->endPendingReturn(verified);
        if (self->target_->requiresVerifiedDelivery()) {
            completion(verified ? std::optional(delivered) : std::nullopt);
        }
    };
    const std::int64_t generation = LayoutSwitcher::shared().typedGen();
    if (editedByPerson_) {
        witness_ += suffix;
        submissionText_ = witness_.empty() ? std::nullopt : std::optional(witness_);
        auditAfterManualEdit(label, generation, audited);
    } else {
        witness_ += suffix;
        auditFinal(delivered, label, generation, 0, std::nullopt, audited);
    }
    if (!target_->requiresVerifiedDelivery()) {
        completion(delivered);
    }
}

void NativeLiveTypingReceipt::logAuditSkipped(const std::string& reason) const {
    Log::write("live-typing/audit: skipped - " + reason + " (" + target_->appName() + ", " +
               characterCount(typed_) + " chars typed live, " + std::to_string(pacedBatches_) +
               " paced batches)");
}

// Least body: a final never waits for the return yet, so no part of it is left for the menu.
std::optional<DictationRemainder::Record> NativeLiveTypingReceipt::landedPart(const std::string&,
                                                                              const std::string&) const {
    return std::nullopt;
}

} // namespace marlet
