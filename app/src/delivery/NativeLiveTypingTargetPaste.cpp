// The multiline paste of live typing: a preflight that proves the field before Command-V, the
// clipboard route, and read-backs that prove the paste landed. Every wait is a delayed main-queue
// job, so the receipt is never blocked.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingPastePolicy.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "delivery/Paste.hpp"
#include "input/tap/InputTap.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <array>

namespace marlet {
namespace {

namespace Policy = NativeLiveTypingPastePolicy;
using Outcome = NativeLiveTypingPasteOutcome;
using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The wait before the first preflight attempt, then after each failed one.
constexpr std::array<double, 5> preflightDelays = {0.04, 0.08, 0.16, 0.25, 0.45};
constexpr double firstReadBackDelay = 0.04;

void after(double seconds, std::function<void()> job) {
    platform::DispatchQueue::main().asyncAfter(seconds, std::move(job));
}

} // namespace

// One object per paste. Nothing outside holds it: the queued jobs and the clipboard options
// capture shared_from_this(), so it lives exactly as long as some step is still pending. Control
// runs start, preflight (repeated through retry), the clipboard route, then readBack until it
// verifies or its delays run out, and every branch ends in finish.
class NativeLiveTypingMultilinePaste : public std::enable_shared_from_this<NativeLiveTypingMultilinePaste> {
public:
    NativeLiveTypingMultilinePaste(std::shared_ptr<NativeLiveTypingTarget> target, std::string text,
                                   std::string typedBefore,
                                   NativeLiveTypingTargeting::PasteCompletion completion)
        : target_(std::move(target)), text_(std::move(text)), typedBefore_(std::move(typedBefore)),
          completion_(std::move(completion)), generation_(LayoutSwitcher::shared().typedGen()) {
        // base_ and prior_ belong together: prior_ is the text written since base_ was read. With
        // a formatting baseline both come from the baseline, and typedBefore_ is then left out of
        // prior_; mixing one source's field with the other's text would give the policy a pair
        // that does not match.
        const auto& baseline = target_->formattingBaseline_;
        base_ = baseline.field ? baseline.field : target_->paragraphBase();
        prior_ = baseline.field ? baseline.written : typedBefore_;
    }

    void start() {
        after(preflightDelays[0], [self = shared_from_this()] { self->preflight(1); });
    }

private:
    // generation_ was taken at construction, so a change of the typing counter at any time since
    // then counts as a disturbance for the rest of the run, read-backs included.
    bool undisturbed() {
        return target_->isStillFocused() && LayoutSwitcher::shared().typedGen() == generation_;
    }

    // The guard just before Command-V. The field's fresh read takes time in which the person may have
    // moved on, so focus and the typing are asked again after it.
    bool fieldUnchangedSincePreflight() {
        return undisturbed() && target_->readSnapshot() == current_ && undisturbed();
    }

    // Attempts count from 1. The checks that a later reading cannot change come first and refuse
    // at once; the ones that depend on the field's contents go through retry, because a slow field
    // may still catch up.
    void preflight(std::size_t attempt) {
        if (!undisturbed()) {
            refuse("focus-security-or-manual-input-before-paste", Outcome::notPosted);
            return;
        }
        if (target_->multilineNeedsFollowingText() && !Policy::lastBlockHasText(text_)) {
            refuse("empty-last-block-unsupported", Outcome::unsupported);
            return;
        }
        // Each attempt replaces current_. The reading that passes stays there as the one
        // fieldUnchangedSincePreflight compares against just before Command-V.
        current_ = target_->readSnapshot();
        if (!current_) {
            retry(attempt, "current-field-unreadable");
            return;
        }
        // The policy answers with a reason to refuse, or nothing when the field is as it should
        // be.
        if (const auto reason =
                Policy::preflight(prior_, text_, base_, *current_, target_->paragraphProof_)) {
            // Under the caret rule a refusal may be overridden once the reading has settled: equal
            // to the last refused one, or taken on the final attempt. The first attempt cannot
            // qualify, since lastReading_ is still empty. If attempts 1 and 2 read the same field
            // and it has a selection start, attempt 2 goes on.
            const bool stable = current_ == lastReading_ || attempt == preflightDelays.size();
            if (!NativeLiveTypingDeliveryRules::isCaret() || !current_->selStart || !stable) {
                lastReading_ = current_;
                retry(attempt, *reason);
                return;
            }
            NativeLiveTypingDeliveryRules::logCaretOverride("paragraph preflight", *reason);
        }
        // Computed from the reading that passed and kept for readBack, which compares the field
        // with it after the paste.
        expected_ = Policy::fieldAfterInsertion(text_, *current_);
        if (!expected_) {
            retry(attempt, "current-caret-out-of-bounds");
            return;
        }
        Log::write("Native live typing multiline preflight accepted: " +
                   Policy::preflightDetail(prior_, text_, base_, current_, target_->paragraphProof_));
        if (inputTapEffects().disarmKeyWatchdogForLiveTyping) {
            inputTapEffects().disarmKeyWatchdogForLiveTyping();
        }
        Paste::ClipboardPasteOptions options;
        // Runs after the clipboard has settled, so it covers the time between the accepted
        // preflight and the key press.
        options.validation = [self = shared_from_this()] { return self->fieldUnchangedSincePreflight(); };
        // True here means only that Command-V was posted, not that the field took the text; that
        // is why success leads to a read-back and not to finish.
        options.completion = [self = shared_from_this()](bool posted) {
            if (!posted) {
                self->refuse("clipboard-paste-cancelled-before-cmd-v", Outcome::notPosted);
                return;
            }
            after(firstReadBackDelay, [self] { self->readBack(0); });
        };
        Paste::pasteThroughClipboard(text_, TextWriteOrigin::dictation, std::move(options));
    }

    // attempt counts from 1 while the delays are indexed from 0, so preflightDelays[attempt] is
    // the wait before the next try. A failed attempt 1 waits 0.08 s; a failed attempt 5 finds no
    // delay left and refuses, 0.98 s of waiting after start.
    void retry(std::size_t attempt, const std::string& reason) {
        if (attempt < preflightDelays.size()) {
            after(preflightDelays[attempt],
                  [self = shared_from_this(), attempt] { self->preflight(attempt + 1); });
            return;
        }
        if (current_) {
            Log::write("Native live typing multiline preflight: " +
                       Policy::preflightDetail(prior_, text_, base_, current_, target_->paragraphProof_));
        }
        // The outcome is derived from the reason's text, so the reason strings are input to the
        // policy as well as log wording.
        refuse(reason, Policy::outcomeForPreflightRefusal(reason));
    }

    void readBack(std::size_t attempt) {
        const bool caretRule = NativeLiveTypingDeliveryRules::isCaret();
        if (!undisturbed()) {
            // Command-V has already gone out, so under the caret rule the text is counted into the
            // baseline although no read-back confirmed it.
            if (caretRule) {
                noteWritten();
            }
            refuse("focus-security-or-manual-input-after-paste", Outcome::unverified);
            return;
        }
        const auto now = target_->readSnapshot();
        const bool verifiedDelivery = target_->requiresVerifiedDelivery();
        const bool baselineRunning = target_->formattingBaseline_.field.has_value();
        const std::optional<FieldSnapshot> original = target_->before();
        // Bound by reference: verify gets the target's own proof, and the log lines below read it
        // after that call.
        auto& proof = target_->paragraphProof_;
        const bool verified =
            Policy::verify({*expected_, text_, prior_, now, original, base_, verifiedDelivery,
                            verifiedDelivery && !baselineRunning && typedBefore_.empty()},
                           proof);
        if (verified) {
            const std::int64_t breaks = proof.anchor ? proof.anchor->breaksAfterCaret : 0;
            Log::write("Native live typing multiline verified: UTF16=" +
                       std::to_string(platform::Text::utf16Length(text_)) +
                       (breaks >= 1 ? ", caret " + std::to_string(breaks) +
                                          " before the end of the pasted line breaks"
                                    : std::string()) +
                       " (" + target_->appName() + ")");
            if (proof.originalWithoutTerminalLF && proof.originalWithoutTerminalLF != base_) {
                Log::write("Native live typing verified terminal-LF representation receipt");
            }
            noteWritten();
            finish(Outcome::inserted);
            return;
        }
        // Here attempt counts from 0, so the field is read once more often than there are delays.
        if (attempt < std::size(DeliveryRepair::retryDelays)) {
            after(DeliveryRepair::retryDelays[attempt],
                  [self = shared_from_this(), attempt] { self->readBack(attempt + 1); });
            return;
        }
        Log::write("Native live typing multiline readback: " + Policy::verifyDetail(base_, *expected_, now));
        if (caretRule) {
            noteWritten();
        }
        // Unverified, not notPosted: the text may well be in the field, and a caller that took
        // this for an unsent paste could insert it twice.
        refuse("clipboard-paste-readback-not-exact", Outcome::unverified);
    }

    // The next paste on this target takes baseline.written as its prior_, so text left out here
    // would be missing from what its preflight expects. Without a running baseline there is
    // nothing to extend.
    void noteWritten() {
        auto& baseline = target_->formattingBaseline_;
        if (baseline.field) {
            baseline.written += text_;
        }
    }

    void refuse(const std::string& reason, Outcome outcome) {
        Log::write("Native live typing multiline refusal: " + reason + " (" + target_->appName() + ")");
        finish(outcome);
    }

    // The completion is moved out before it is called, so it runs at most once, even if it leads
    // back here; an empty one is skipped.
    void finish(Outcome outcome) {
        if (auto completion = std::exchange(completion_, nullptr)) {
            completion(outcome);
        }
    }

    std::shared_ptr<NativeLiveTypingTarget> target_;
    std::string text_;
    std::string typedBefore_;
    NativeLiveTypingTargeting::PasteCompletion completion_;
    std::int64_t generation_;
    std::optional<FieldSnapshot> base_;
    std::string prior_;
    std::optional<FieldSnapshot> current_;
    // Set only when the policy turned a reading down. An unreadable field leaves it as it was, so
    // the comparison skips over failed reads.
    std::optional<FieldSnapshot> lastReading_;
    std::optional<FieldSnapshot> expected_;
};

// The object must be owned by a shared_ptr before start, which calls shared_from_this(); the
// temporary pointer goes away at the end of this statement and the first queued job keeps the
// object alive.
void NativeLiveTypingTarget::pasteMultiline(std::string text, std::string typedBefore,
                                            PasteCompletion completion) {
    std::make_shared<NativeLiveTypingMultilinePaste>(shared_from_this(), std::move(text),
                                                     std::move(typedBefore), std::move(completion))
        ->start();
}

} // namespace marlet
