#pragma once

#include "delivery/DictationRemainder.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// One live-typing session's account of what it typed into a field while the person spoke. Main
// thread.
class NativeLiveTypingReceipt {
public:
    // What the receipt reports after a flush.
    struct Report {
        std::string typed;

        bool operator==(const Report&) const = default;
    };

    // A receipt for the field `target`; `make` and `makeDeferred` decide whether there is one.
    explicit NativeLiveTypingReceipt(const platform::AXElement& target);

    // For a dictation: none while live typing is off or its target is still being prepared; on
    // `element` when one is given, else on the field focused now when that can be captured.
    static std::shared_ptr<NativeLiveTypingReceipt>
    make(bool liveTypingOn, const std::optional<std::string>& language,
         const std::optional<platform::AXElement>& element,
         const std::optional<platform::RunningApplication>& application, bool targetDeferred);
    // For a target that was prepared after the press; `arm` starts it.
    static std::shared_ptr<NativeLiveTypingReceipt>
    makeDeferred(const platform::AXElement& element,
                 const std::optional<platform::RunningApplication>& application,
                 const std::optional<std::string>& language, double startUptime);
    void arm();
    // Closes the return offers still pending, as a newer insertion replaces them.
    static void supersedePendingReturns();

    // A new hypothesis of the dictation, a phrase boundary or not.
    void receiveHypothesis(const std::string& text, bool phraseBoundary);
    // Stops live typing; what is already typed stays.
    void stop(const std::string& reason);
    // Types every queued character at once.
    void flushQueued();
    Report report() const;
    bool typedAnything() const { return !report().typed.empty(); }
    // The delivery-target line of the field it types into: the target check's first verdict, the
    // field's role and the frontmost application, on the live path.
    void logDeliveryTarget() const;

    const std::optional<double>& firstHypothesisAt() const { return firstHypothesisAt_; }
    void setFirstHypothesisAt(double uptime) { firstHypothesisAt_ = uptime; }
    // The hypotheses handed over so far, in order, each with whether it was a phrase boundary.
    const std::vector<std::pair<std::string, bool>>& hypotheses() const { return hypotheses_; }

    // The end of a dictation that live typing typed: whether live typing is engaged for its
    // recording; the final handed over (`continuation` gets the verified text, none when refused);
    // a return to the field the dictation began in.
    bool isEngaged() const;
    void completeFinal(const std::string& rawText, const std::string& transcript,
                       std::function<void(std::optional<std::string> verified)> continuation);
    bool holdsPendingReturn() const;
    std::optional<DictationRemainder::Remainder> finalRemainder(const std::string& rawText,
                                                                const std::string& transcript) const;
    void awaitReturn(const std::string& waitingText, std::function<void(bool verified)> continuation);
    bool tailOfferedOnReturn() const;
    // The text a Return after the dictation submits, when it is not the verified suffix.
    std::optional<std::string> submissionText() const;
    // Receipts waiting to return their tail settle when a new dictation starts.
    static void settlePendingReturns(bool newDictation);
    // Receipts still waiting to return to their fields.
    static int pendingReturnCount();

private:
    std::string targetRole_; // the field's role token for the log
    std::optional<double> firstHypothesisAt_;
    std::vector<std::pair<std::string, bool>> hypotheses_;
    bool stopped_ = false;
};

} // namespace marlet
