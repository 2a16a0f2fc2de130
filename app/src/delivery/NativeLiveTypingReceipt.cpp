/*
 * Creates a live typing receipt, takes in hypotheses and ends the receipt. Each hypothesis goes to
 * the accumulator; the stable text it releases passes a focus check and the seam step before it is
 * queued. While paused, nothing is queued and only boundaries reach the accumulator, which is then
 * set back to what was really typed. The accumulator's invalid flag closes the intake for good,
 * and `stop` sets it along with clearing timers, queue and pending return.
 */
#include "delivery/NativeLiveTypingReceipt.hpp"

#include "common/Log.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr double insertionPauseInterval = 0.2;

// Whether a held key or button is still down as the system sees it; under the contract-test runtime
// every held input counts as down.
bool isPhysicallyDown(int held) {
    if (platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1")) {
        return true;
    }
    auto& input = platform::Desktop::current().inputEvents();
    constexpr auto session = platform::EventSourceState::combinedSessionState;
    if (held == NativeLiveTypingObservedInput::leftButton) {
        return input.buttonState(session, platform::MouseButton::left);
    }
    if (held == NativeLiveTypingObservedInput::rightButton) {
        return input.buttonState(session, platform::MouseButton::right);
    }
    // The range is tested before the cast, since 65536 would otherwise wrap to key 0 and a
    // negative code to some unrelated key.
    return held >= 0 && held < 65536 && input.keyState(session, static_cast<std::uint16_t>(held));
}

} // namespace

NativeLiveTypingReceipt::Environment
NativeLiveTypingReceipt::Environment::live(std::shared_ptr<const Services> services) {
    return Environment{std::move(services), NativeLiveTypingScheduler::live(), isPhysicallyDown};
}

std::shared_ptr<NativeLiveTypingReceipt>
NativeLiveTypingReceipt::arm(bool liveTypingOn, const std::optional<std::string>& language,
                             Target handedTarget, bool targetDeferred, Environment environment) {
    if (!liveTypingOn || targetDeferred) {
        return nullptr;
    }
    // A handed target is used as it is, without a capture, and `startMonitors` is not called on
    // this path.
    if (handedTarget) {
        return std::make_shared<NativeLiveTypingReceipt>(std::move(handedTarget), language, 0, true,
                                                         std::move(environment));
    }
    Target captured = NativeLiveTypingTarget::capture();
    if (!captured) {
        return nullptr;
    }
    auto receipt = std::make_shared<NativeLiveTypingReceipt>(std::move(captured), language, 0, true,
                                                             std::move(environment));
    Log::write(std::string("Native live typing formatting: ") +
               (receipt->accumulator_.formattingEnabled ? "enabled" : "disabled") + ", language " +
               language.value_or("auto"));
    // Called only once `make_shared` has returned, because `weak_from_this` yields an empty
    // pointer while the constructor runs.
    receipt->startMonitors();
    return receipt;
}

// Members initialise in the order the class declares them, not the order listed here. `target_`
// must come before `accumulator_`, which reads the field through it, and `scheduler_` and
// `services_` must stay behind `armedAt_` and `accumulator_`, which still use the environment
// before those two move out of it. The target and the services must not be null.
NativeLiveTypingReceipt::NativeLiveTypingReceipt(Target target, std::optional<std::string> language,
                                                 double armedAt, bool armedNow, Environment environment)
    : target_(std::move(target)),
      accumulator_(environment.services, std::move(language), environment.services->formattingEnabled(),
                   DictationLeadingSpace::before(target_->before())),
      armedAt_(armedNow ? environment.scheduler.uptime() : armedAt),
      editQuiet_(NativeLiveTypingEdit::quietSeconds()), scheduler_(std::move(environment.scheduler)),
      physicallyDown_(std::move(environment.physicallyDown)), services_(std::move(environment.services)) {}

NativeLiveTypingReceipt::~NativeLiveTypingReceipt() {
    releaseMonitors();
    if (insertionPauseTimer_) {
        insertionPauseTimer_->invalidate();
    }
}

void NativeLiveTypingReceipt::receiveHypothesis(const std::string& text, bool boundary) {
    platform::assertMainThread();
    // A late hypothesis is dropped before `latestText_` changes, so that field keeps the last one
    // received while the intake was open.
    if (finishRequested_ || accumulator_.isInvalid) {
        return;
    }
    latestText_ = text;
    latestBoundary_ = boundary;
    if (!text.empty() && !firstHypothesisAt_) {
        firstHypothesisAt_ = scheduler_.uptime();
        services_->markStartTiming("first-hypothesis");
    }
    if (!insertionPauseTimer_) {
        // The receipt owns this timer, so the callback holds it weakly; a strong pointer would
        // form a cycle and the destructor would never run. Any first hypothesis starts the timer,
        // even an empty one.
        insertionPauseTimer_ = scheduler_.every(insertionPauseInterval, [weak = weak()] {
            if (auto self = weak.lock()) {
                self->insertionPauseTick();
            }
        });
    }
    // Branches off before `noteArrival`, so hypotheses that arrive during a pause do not count
    // towards the pace.
    if (paused_) {
        acceptWhilePaused(text, boundary);
        return;
    }
    pacer_.noteArrival(scheduler_.uptime());
    if (auto stable = accumulator_.accept(text, boundary)) {
        // Focus is tested after `accept` has released the text and before anything is queued, so
        // text released for a lost field never enters the queue.
        if (!target_->isStillFocused()) {
            pause("the original field is not writable (focus left, or secure input)", true);
            return;
        }
        if (auto seamed = applySeam(*stable, true); !seamed.empty()) {
            enqueueStable(seamed);
        }
        return;
    }
    // No stable text usually just means there is nothing new to type; only an accumulator that
    // became invalid ends the receipt.
    if (accumulator_.isInvalid) {
        stop("hypothesis changed");
    }
}

// While paused only phrase boundaries move the phrase state on; nothing is typed.
void NativeLiveTypingReceipt::acceptWhilePaused(const std::string& text, bool boundary) {
    if (boundary) {
        // The text `accept` releases is ignored on purpose: the rebase that follows takes back
        // whatever goes beyond `typed_`, so it can be handed out after the pause.
        accumulator_.accept(text, true);
        rebaseOnTyped();
    }
    checkReturn();
}

// What was handed out but not typed goes back into the accumulator, to be handed out again; the
// accumulator is done only when it no longer continues what was typed.
void NativeLiveTypingReceipt::rebaseOnTyped() {
    if (!accumulator_.retractDelivered(typed_)) {
        accumulator_.isInvalid = true;
    }
}

// Answers only on positive proof: a stopped, paused, unfocused or unreadable field gives no text.
// The proof differs by case: the witness before the caret after a manual edit, a caret check for
// targets that require verified delivery, and otherwise an exact audit verdict.
std::optional<std::string> NativeLiveTypingReceipt::typedTextStillInField() {
    namespace Checks = NativeLiveTypingFieldChecks;
    if (typed_.empty() || paused_ || isStopped() || !target_->isStillFocused()) {
        return std::nullopt;
    }
    if (editedByPerson_) {
        const auto now = target_->readSnapshot();
        return now && Checks::textBeforeCaret(witness_, *now) ? std::optional(witness_) : std::nullopt;
    }
    const auto& before = target_->before();
    if (target_->requiresVerifiedDelivery()) {
        // The generation is taken before the snapshot and compared after it, so typing during the
        // read discards the result instead of judging an outdated field.
        const auto typedAt = LayoutSwitcher::shared().typedGen();
        const auto now = target_->readSnapshot();
        const bool stands = now && before && Checks::typedTextAtCaret(typed_, *before, *now) &&
                            target_->isStillFocused() && LayoutSwitcher::shared().typedGen() == typedAt;
        return stands ? std::optional(typed_) : std::nullopt;
    }
    const auto verdict = NativeLiveTypingAudit::verdict(typed_, before, target_->readFieldValue());
    return verdict == NativeLiveTypingAudit::Verdict::exact() ? std::optional(typed_) : std::nullopt;
}

bool NativeLiveTypingReceipt::hasTouchedField() const {
    // A pause counts even when nothing was written.
    return hasWritten_ || didStartMultiline_ || waitingForMultilineText_ || paused_;
}

void NativeLiveTypingReceipt::stop(const std::string& reason) {
    for (auto* timer : {&insertionPauseTimer_, &returnTimer_}) {
        if (*timer) {
            (*timer)->invalidate();
            timer->reset();
        }
    }
    deferredFinal_.reset();
    // The list holds shared pointers, so the caller needs its own reference in case this entry is
    // the last one.
    std::erase_if(waiting(), [this](const auto& receipt) { return receipt.get() == this; });
    releaseMonitors();
    emptyQueue();
    editPending_ = false;
    editBeganAway_ = false;
    sameTextCheck_.reset();
    heldInputs_.clear();
    // Makes `receiveHypothesis` return at its first check, which also keeps it from starting the
    // pause timer again.
    accumulator_.isInvalid = true;
    endPendingReturn(false);
    // The cleanup above runs on every call, but the first reason is the one that is kept and
    // logged.
    if (!didLogStop_) {
        didLogStop_ = true;
        stopReason_ = reason;
        Log::write("Native live typing stopped: " + reason);
    }
}

} // namespace marlet
