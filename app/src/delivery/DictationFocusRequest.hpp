#pragma once

#include "delivery/DictationAutofocusPolicy.hpp"
#include "delivery/DictationLookupRetry.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The record of one dictation key press: where the person dictates (the frontmost application, the
// physical-input epoch and the focus generation at the press) and, once the background lookup acquired
// it, the field and its window. Every change happens on the main queue; the observations read the
// other application's tree on the dictation-focus queue.
class DictationFocusRequest : public std::enable_shared_from_this<DictationFocusRequest> {
public:
    using Element = platform::AXElement;
    using Completion = std::function<void(std::shared_ptr<NativeLiveTypingTarget>)>;

    static constexpr float messagingTimeout = 0.025f;
    static constexpr std::string_view queueLabel = "com.marlet.dictation-focus";
    static constexpr std::string_view autofocusEnabledKey = "dictationAutofocusEnabled";
    static constexpr double searchTimeLimit = 0.9;
    static constexpr int parentSteps = 12;

    // The window, frame and elements an observation hands to autofocus.
    struct Candidate {
        Element appElement;
        Element window;
        platform::Rect windowFrame;
        std::optional<Element> keyDownFocus;
        Element element;
        std::vector<DictationAutofocusPolicy::Field> fields;
        std::size_t picked = 0;
        std::int64_t caret = 0;
    };

    // None when autofocus is off, the compose stage stands in or no application is frontmost. Main
    // thread, after the capture started; the completion runs at most once, on the main thread, with
    // the acquired target.
    static std::shared_ptr<DictationFocusRequest> begin(const std::optional<ShortcutBinding>& shortcut,
                                                        Completion completion);
    // A request for this app itself whose lookup ended with `outcome`.
    static std::shared_ptr<DictationFocusRequest> finishedWith(std::string outcome);

    DictationFocusRequest(platform::RunningApplication app, std::int64_t inputEpoch,
                          std::uint64_t focusGeneration, double startedAt);

    // Ends the lookup at its next validity check and closes the epoch.
    void stopPreparing();
    // The word that ends the request's validity, none while it holds.
    std::optional<std::string> currentRefusal() const;

    const platform::RunningApplication& app() const { return app_; }
    std::int64_t inputEpoch() const { return inputEpoch_; }
    std::uint64_t focusGeneration() const { return focusGeneration_; }
    double startedAt() const { return startedAt_; }
    bool isPreparing() const { return preparing_; }
    const std::shared_ptr<NativeLiveTypingTarget>& target() const { return target_; }
    const std::optional<Element>& originalWindow() const { return originalWindow_; }
    const std::string& diagnosticID() const { return diagnosticID_; }
    // "pending" until the lookup ends, then the word of its latest attempt.
    const std::string& outcome() const { return outcome_; }
    bool deliveryObserved() const { return deliveryObserved_; }
    void setDeliveryObserved() { deliveryObserved_ = true; }

    // The lookup's steps (main queue unless said otherwise).
    void performAttempt(int index, DictationLookupRetry::Continuation continuation);
    void finishAttempt(const std::string& outcome, bool acquired);
    void finishPreparation(const std::vector<DictationLookupRetry::Attempt>& attempts,
                           const DictationLookupRetry::End& end);
    // The dictation-focus queue: one observation of the focused window and element.
    void observeTarget();
    void reportNoWindow(std::int32_t windowError, std::int32_t focusError);
    void takeExistingEditor(const Element& window, std::shared_ptr<NativeLiveTypingTarget> captured);
    void checkBeforeFocus(const Candidate& candidate);
    void acquireFocusedCandidate(bool focused, const Candidate& candidate);

    // The log-safe token of an accessibility role.
    static std::string diagnosticRole(std::string_view role);
    static std::optional<std::int64_t> readValueLength(const Element& element);
    // The element value of an attribute with the 0.025 s timeout set on it, and the read's error.
    static std::pair<std::optional<Element>, std::int32_t> copyElementAttribute(const Element& element,
                                                                                std::string_view attribute);
    static std::optional<platform::Rect> readFrame(const Element& element);
    // The number of parent steps (1 to 12) from the element up to the ancestor.
    static std::optional<int> depthBelow(const Element& element, const Element& ancestor);

    static platform::DispatchQueue& queue();
    static bool isAutofocusEnabled();

private:
    // The editor search of one attempt, for the attempt record.
    struct SearchSummary {
        std::int64_t nodes = 0;
        std::int64_t editors = 0;
        std::optional<std::string> stopReason;
    };

    void endOnMain(std::string outcome);
    void searchAndPick(const Element& appElement, const Element& window, const platform::Rect& frame,
                       const std::optional<Element>& keyDownFocus, const std::string& focusRole);
    std::string targetRequestText() const { return "targetRequest=" + diagnosticID_; }
    void logAutofocusRefusal(std::string_view stage, std::string_view outcome) const;
    DictationAutofocusPolicy::Steps focusSteps(const Candidate& candidate);

    const platform::RunningApplication app_;
    const std::int64_t inputEpoch_;
    const std::uint64_t focusGeneration_;
    const double startedAt_;
    const std::string diagnosticID_;
    bool preparing_ = true;
    std::shared_ptr<NativeLiveTypingTarget> target_;
    std::optional<Element> originalWindow_;
    std::string outcome_ = "pending";
    bool deliveryObserved_ = false;
    Completion completion_;
    DictationLookupRetry::Continuation continuation_;
    std::optional<SearchSummary> search_;
};

} // namespace marlet
