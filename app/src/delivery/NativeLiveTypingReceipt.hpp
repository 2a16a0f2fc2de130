#pragma once

#include "delivery/DictationRemainder.hpp"
#include "delivery/NativeLiveTypingAccumulator.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingDictationServices.hpp"
#include "delivery/NativeLiveTypingFinish.hpp"
#include "delivery/NativeLiveTypingObservedInput.hpp"
#include "delivery/NativeLiveTypingPacer.hpp"
#include "delivery/NativeLiveTypingScheduler.hpp"
#include "delivery/NativeLiveTypingTargeting.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The live typing of one dictation into the field that had the focus when it started: the stable
// text of the worker's hypotheses queued and typed at the pace of speech, paused by the person's own
// keys and clicks and resumed once they are done, flushed when the key comes up, and the rest of the
// final typed when the pipeline asks it to finish. It never erases what it typed. Main thread; its
// delayed steps hold it weakly and carry the drain generation they were scheduled under.
class NativeLiveTypingReceipt : public std::enable_shared_from_this<NativeLiveTypingReceipt> {
public:
    using Target = std::shared_ptr<NativeLiveTypingTargeting>;
    using FieldSnapshot = DeliveryRepair::FieldSnapshot;
    using Services = NativeLiveTypingDictationServices;
    using Completion = std::function<void(std::optional<std::string> text)>;

    // What a receipt works with: the dictation's rules, time and timers, and the system's answer
    // whether a held key or button is still down.
    struct Environment {
        std::shared_ptr<const Services> services;
        NativeLiveTypingScheduler scheduler;
        std::function<bool(int held)> physicallyDown;

        static Environment live(std::shared_ptr<const Services> services);
    };

    // Receipt for a capture: none while live typing is off or its target is still being prepared;
    // around `handedTarget` when one is given, else on the field focused now when it can be captured.
    static std::shared_ptr<NativeLiveTypingReceipt> arm(bool liveTypingOn,
                                                        const std::optional<std::string>& language,
                                                        Target handedTarget, bool targetDeferred,
                                                        Environment environment);
    // `armedAt` is the capture's start in seconds of uptime, unless `armedNow` takes the clock now.
    NativeLiveTypingReceipt(Target target, std::optional<std::string> language, double armedAt, bool armedNow,
                            Environment environment);
    ~NativeLiveTypingReceipt();
    NativeLiveTypingReceipt(const NativeLiveTypingReceipt&) = delete;
    NativeLiveTypingReceipt& operator=(const NativeLiveTypingReceipt&) = delete;

    // The person's keys and clicks, and application activations.
    void startMonitors();

    // Intake, from the worker client.
    void receiveHypothesis(const std::string& text, bool boundary);
    // Types everything queued at once; true when nothing is left and the receipt was not stopped.
    bool flushQueued();
    // The text live typing put into the field, while it still stands there as typed.
    std::optional<std::string> typedTextStillInField();

    // The end, from the pipeline.
    bool hasTouchedField() const;
    void requestFinish(const std::string& raw, const std::string& processed, Completion completion);
    std::optional<DictationRemainder::Record> landedPart(const std::string& raw,
                                                         const std::string& processed) const;
    bool isWaitingForReturn() const { return deferredFinal_.has_value(); }
    void awaitReturn(const std::string& transcript, std::function<void(bool verified)> completion);
    void endPendingReturn(bool verified);
    bool tailOfferedOnReturn() const { return tailOfferedOnReturn_; }
    // The text a Return after the dictation submits when the person edited the field.
    const std::optional<std::string>& submissionText() const { return submissionText_; }

    // Final: nothing more is typed; what is typed stays.
    void stop(const std::string& reason);
    // Stops typing for a while; answers the reason.
    std::string pause(const std::string& reason, bool byLeave);
    // Whether the person is back and typing may go on, or a waiting final may be typed; ends an
    // hour-old wait.
    void checkReturn();
    bool hasPendingReturn() const { return deferredFinal_.has_value(); }
    const std::optional<double>& deferredDeadline() const { return deferredDeadline_; }

    // The receipts whose tail waits for the person's return, process-wide, oldest first.
    static int waitingCount();
    // A new capture or insertion begins: each waiting tail keeps waiting, is revoked or is offered.
    static void supersedePendingReturns(bool closingPlate);
    // The person inserts a dictation from the menu: a returning tail is not offered for a second.
    static void noteMenuInsertion();
    static void clearMenuInsertion();
    // Stops every receipt whose pending return carries the transcript.
    static void stopReturnsForMenuInsertion(const std::string& transcript);

    const Target& target() const { return target_; }
    const NativeLiveTypingAccumulator& accumulator() const { return accumulator_; }
    const std::string& typed() const { return typed_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return stopReason_.has_value(); }
    bool hasWritten() const { return hasWritten_; }
    const std::optional<std::string>& stopReason() const { return stopReason_; }
    std::size_t queuedCount() const { return pendingCharacters_.size(); }
    double pacingDelay() const { return pacingDelay_; }
    const std::string& latestText() const { return latestText_; }
    bool latestBoundary() const { return latestBoundary_; }
    const std::optional<double>& firstHypothesisAt() const { return firstHypothesisAt_; }
    void setFirstHypothesisAt(double uptime) { firstHypothesisAt_ = uptime; }

private:
    struct DeferredFinal {
        std::string raw;
        std::string processed;
    };

    // Intake and the accumulator.
    void rebaseOnTyped();
    void acceptWhilePaused(const std::string& text, bool boundary);

    // The queue (NativeLiveTypingReceiptQueue.cpp).
    void enqueueStable(const std::string& text);
    void drain(bool paced);
    void typePacket(bool paced);
    void sendBatch(const std::vector<std::string>& queued);
    bool documentStillShown();
    void plainTextContinuation(bool paced);
    void scheduleDrain();
    void logPacedBatch();
    void firstCharacterTyped();
    void runPendingFinish();
    void emptyQueue();

    // Clipboard batches (NativeLiveTypingReceiptBatches.cpp).
    void completeLiveBatch(NativeLiveTypingPasteOutcome outcome, const std::string& batch,
                           std::int64_t generation);
    bool plainTextFallback();
    void countBatchAsWritten(const std::string& batch);
    void continueQueue();

    // The person's input (NativeLiveTypingReceiptInput.cpp).
    void observe(const platform::Event& event);
    void observeInput(const NativeLiveTypingObservedInput& input);
    void noteInputEdge(int held, bool down);
    void noteManualInput(const NativeLiveTypingObservedInput& input, bool clickInside);
    bool sameTextCheckStops(const std::optional<FieldSnapshot>& snapshot);
    void noteWordInterruption();
    bool closePendingEdit();
    void takeFieldAsEdited(const std::optional<FieldSnapshot>& snapshot);
    std::string applySeam(const std::string& text, bool writeNow);
    void reconcileHeldInputs();
    bool readyToResume();
    bool isOnOtherDocument(const std::optional<FieldSnapshot>& snapshot);
    // The receipt's text still stands in the field; a title that changed is adopted then.
    bool witnessStillInField(const FieldSnapshot& snapshot, const std::optional<std::string>& title);
    void insertionPauseTick();
    void stopManualInputMonitor();
    void releaseMonitors();

    // The end (NativeLiveTypingReceiptFinish.cpp).
    struct SeamState {
        bool seamPending = false;
        bool skipRestOfWord = false;
        std::optional<FieldSnapshot> seamField;
    };
    void finish(const std::string& raw, const std::string& processed, bool afterReturn,
                const Completion& completion);
    void finishFocused(const std::string& raw, const std::string& processed, bool afterReturn,
                       const Completion& completion);
    void finishSuffix(const std::string& suffix, const std::string& raw, const std::string& processed,
                      bool afterReturn, const Completion& completion);
    std::optional<std::string> finalContinuation(const std::string& raw, const std::string& processed) const;
    NativeLiveTypingFinish::Verdict finishVerdict(const std::optional<std::string>& suffix, bool override,
                                                  bool focused);
    // Whether the field took it, and the space written with it.
    std::pair<bool, std::string> typeFinalSuffix(const std::string& suffix);
    bool spaceBeforeRightWord(const std::string& suffix) const;
    void completeFinal(const std::string& suffix, const std::string& spaceWritten,
                       const Completion& completion);
    // `raw` is the final the suffix comes from; the suffix is rendered again from it as plain text.
    void plainTextFinalFallback(const std::string& suffix, const std::string& raw,
                                const std::function<void()>& refused, const Completion& completion);
    void handleMultilineFinalOutcome(NativeLiveTypingPasteOutcome outcome, const std::string& suffix,
                                     const std::string& raw, std::int64_t generation,
                                     const std::function<void()>& deferEdited, const Completion& completion);
    SeamState seamState() const;
    void restoreSeam(const SeamState& state);
    void logAuditSkipped(const std::string& reason) const;
    void logPendingReturnResult(const std::optional<std::string>& text);

    // The wait for the person's return (NativeLiveTypingReceiptReturn.cpp).
    void deferFinal(const std::string& raw, const std::string& processed, const std::string& reason,
                    bool leave, const Completion& completion);
    void registerWaiting();
    void deliverAfterReturn(const std::string& raw, const std::string& processed);
    bool isWaiting() const;
    void settlePendingReturn(bool log, bool readsInTime);
    void settleReturnedTail(std::int64_t waitedMilliseconds, bool returnCame);
    // Steps of the return check; false ends the check.
    bool returnToFocus(double now);
    bool clickChangedNothing(const std::optional<FieldSnapshot>& snapshot) const;
    bool fieldUnchanged(const std::optional<FieldSnapshot>& snapshot);
    bool resumeChangedField(const std::optional<FieldSnapshot>& snapshot, double now);
    void afterResume();
    std::int64_t waitedMilliseconds() const;

    // The audit after the capture (NativeLiveTypingReceiptAudit.cpp).
    NativeLiveTypingAudit::LocatedVerdict checkWritten(const std::string& written,
                                                       const std::optional<std::string>& value) const;
    bool standsWhereWritten(const std::string& written, const std::optional<std::string>& value,
                            std::int64_t generation);
    void auditFinal(const std::string& written, const std::string& label, std::int64_t generation,
                    std::size_t attempt, const std::optional<std::string>& previous,
                    std::function<void(bool)> completion);
    void runFinalAudit(const std::string& written, const std::string& label, std::int64_t generation,
                       std::size_t attempt, const std::optional<std::string>& previous,
                       std::function<void(bool)> completion);
    bool witnessAtCaret(const std::optional<FieldSnapshot>& snapshot, std::int64_t generation);
    void auditAfterManualEdit(const std::string& label, std::int64_t generation,
                              std::function<void(bool)> completion);

    static std::vector<std::shared_ptr<NativeLiveTypingReceipt>>& waiting();
    std::weak_ptr<NativeLiveTypingReceipt> weak() { return weak_from_this(); }

    Target target_;
    NativeLiveTypingAccumulator accumulator_;
    NativeLiveTypingPacer pacer_;
    std::vector<std::string> pendingCharacters_;
    double pacingDelay_ = 0.03;
    std::uint64_t drainGeneration_ = 0;
    bool drainScheduled_ = false;
    bool hasWritten_ = false;
    std::int64_t pacedBatchCount_ = 0;
    std::optional<double> pacedBatchStartedAt_;
    bool didLogStop_ = false;
    bool waitingForMultilineText_ = false;
    bool multilineInFlight_ = false;
    bool didStartMultiline_ = false;
    bool flushing_ = false;
    bool finishRequested_ = false;
    std::function<void()> pendingFinish_;
    std::unique_ptr<NativeLiveTypingRepeating> insertionPauseTimer_;
    std::optional<double> lastInsertionAt_;
    std::optional<double> firstHypothesisAt_;
    std::string lastPauseFlushedText_;
    double armedAt_ = 0;
    // The monitor, on the input events of the desktop it was added to.
    std::optional<platform::InputEvents::MonitorToken> manualInputMonitor_;
    platform::InputEvents* monitoredInput_ = nullptr;
    platform::NotificationCenter::Token activationMonitor_;
    std::unique_ptr<NativeLiveTypingRepeating> returnTimer_;
    std::string latestText_;
    bool latestBoundary_ = false;
    std::optional<DeferredFinal> deferredFinal_;
    std::optional<double> deferredDeadline_;
    std::function<void(bool)> pendingReturnCompletion_;
    std::optional<std::string> pendingReturnTranscript_;
    bool returnsOnlyUnderItsTitle_ = false;
    bool tailOfferedOnReturn_ = false;
    std::string typed_;
    bool paused_ = false;
    double inputSettleUntil_ = 0;
    std::optional<FieldSnapshot> atLeave_;
    std::string witness_;
    bool editedByPerson_ = false;
    std::optional<std::int64_t> witnessStart_;
    std::int64_t witnessAnchorUnits_ = 0;
    std::optional<FieldSnapshot> rightSeamField_;
    std::optional<std::int64_t> witnessBaseLength_;
    bool editedFormattingReady_ = false;
    bool editPending_ = false;
    bool pausedByLeave_ = false;
    bool editBeganAway_ = false;
    bool personTypedSinceLeave_ = false;
    double editQuietUntil_ = 0;
    std::optional<FieldSnapshot> sameTextCheck_;
    std::set<int> heldInputs_;
    double lastInputAt_ = 0;
    bool interruptedWord_ = false;
    bool skipRestOfWord_ = false;
    bool seamPending_ = false;
    std::optional<FieldSnapshot> seamField_;
    double editQuiet_;
    NativeLiveTypingScheduler scheduler_;
    std::optional<std::string> submissionText_;
    std::int64_t pacedBatches_ = 0;
    std::optional<std::string> stopReason_;
    std::function<bool(int)> physicallyDown_;
    std::optional<std::string> documentTitle_;
    double recreatedProbeAt_ = 0;
    std::optional<double> tailWaitingSince_;
    std::optional<std::int64_t> waitOrdinal_;
    std::optional<FieldSnapshot> originalAtReturn_;
    struct NotOurs {
        std::optional<FieldSnapshot> snapshot;
        std::optional<std::string> title;
    };
    std::optional<NotOurs> notOurs_;
    struct LandedRead {
        std::int64_t count = 0;
        std::optional<FieldSnapshot> snapshot;
        double at = 0;
    };
    std::optional<LandedRead> landedRead_;
    double documentCheckedAt_ = 0;
    bool documentWaitLogged_ = false;
    std::shared_ptr<const Services> services_;
};

} // namespace marlet
