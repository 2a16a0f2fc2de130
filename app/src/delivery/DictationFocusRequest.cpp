/*
 * Runs the life of one dictation focus request: begin opens an input epoch, DictationLookupRetry
 * drives the attempts, and finishPreparation closes the epoch and delivers the target.
 * performAttempt stores a continuation and sends the blocking reads to a serial queue;
 * finishAttempt later hands the outcome to that continuation. currentRefusal compares the present
 * state with the epoch, focus generation and process recorded at the start, and is asked again
 * around the asynchronous steps.
 */
#include "delivery/DictationFocusRequest.hpp"

#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/AccessibilityQueues.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "delivery/DictationEditorSearch.hpp"
#include "input/PolishPhysicalInputEpoch.hpp"
#include "input/tap/EventTaps.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

platform::Workspace& focusWorkspace() {
    return platform::Desktop::current().workspace();
}

// A missing, invalid or disabled tap counts as not watching, and currentRefusal then ends the
// preparation.
bool isKeyboardTapWatching() {
    const auto& tap = EventTaps::shared().keyboardTap;
    return tap && tap->isValid() && tap->isEnabled();
}

// Tells what input ended the epoch and when. A start at 100.0 s and a revocation at 100.25 s give
// "inputMs=250"; a revocation before the start gives 0.
std::string inputSuffix(std::int64_t epoch, double startedAt) {
    auto revocation = PolishPhysicalInputEpoch::shared().revocation(epoch);
    if (!revocation) {
        return " input=unknown";
    }
    const long long ms = std::max(0LL, std::llround((revocation->uptime - startedAt) * 1000));
    return " input=" + revocation->reason + " inputMs=" + std::to_string(ms);
}

} // namespace

DictationFocusRequest::DictationFocusRequest(platform::RunningApplication app, std::int64_t inputEpoch,
                                             std::uint64_t focusGeneration, double startedAt)
    : app_(std::move(app)), inputEpoch_(inputEpoch), focusGeneration_(focusGeneration), startedAt_(startedAt),
      diagnosticID_(platform::Crypto::uuidString()) {}

// On unless the setting has been stored as false.
bool DictationFocusRequest::isAutofocusEnabled() {
    return platform::Defaults::standard().boolValue(autofocusEnabledKey).value_or(true);
}

// The queue is fetched by a fixed label and is serial, so the blocking reads of successive
// attempts do not overlap.
platform::DispatchQueue& DictationFocusRequest::queue() {
    return AccessibilityQueues::serial(queueLabel, platform::QualityOfService::userInitiated);
}

// Returns null, without ever calling the completion, when autofocus is off, the compose stage is
// active or no application is in front.
std::shared_ptr<DictationFocusRequest>
DictationFocusRequest::begin(const std::optional<ShortcutBinding>& shortcut, Completion completion) {
    if (!isAutofocusEnabled() || ComposeStage::isActive()) {
        return nullptr;
    }
    auto front = focusWorkspace().frontmostApplication();
    if (!front) {
        return nullptr;
    }
    const double startedAt = systemUptimeNow();
    // Opened only after the early returns, because an opened epoch has to be closed by
    // stopPreparing.
    const std::int64_t epoch = PolishPhysicalInputEpoch::shared().beginDictation(shortcut);
    auto request = std::make_shared<DictationFocusRequest>(*front, epoch,
                                                           FocusSnapshot::shared().generation(), startedAt);
    request->completion_ = std::move(completion);
    std::vector<double> delays(DictationLookupRetry::delays.begin(), DictationLookupRetry::delays.end());
    // completion_ is already set, as the run may reach finishPreparation. The closures share
    // ownership of the request and keep it alive while they are held.
    DictationLookupRetry::run(
        std::move(delays), [request] { return request->currentRefusal(); },
        [](double seconds, std::function<void()> work) {
            platform::DispatchQueue::main().asyncAfter(seconds, std::move(work));
        },
        [request](int index, DictationLookupRetry::Continuation next) {
            request->performAttempt(index, std::move(next));
        },
        [request](const std::vector<DictationLookupRetry::Attempt>& attempts,
                  const DictationLookupRetry::End& end) { request->finishPreparation(attempts, end); });
    return request;
}

// Builds a request that is over from the start: it has an outcome but no completion or target, and
// currentRefusal answers "capture-ended".
std::shared_ptr<DictationFocusRequest> DictationFocusRequest::finishedWith(std::string outcome) {
    auto epoch = PolishPhysicalInputEpoch::shared().beginDictation(std::nullopt);
    auto request =
        std::make_shared<DictationFocusRequest>(focusWorkspace().currentApplication(), epoch,
                                                FocusSnapshot::shared().generation(), systemUptimeNow());
    request->outcome_ = std::move(outcome);
    request->stopPreparing();
    return request;
}

void DictationFocusRequest::stopPreparing() {
    preparing_ = false;
    // Names its own epoch, so that a late stop does not close that of a newer dictation.
    PolishPhysicalInputEpoch::shared().closeDictationIfCurrent(inputEpoch_);
}

// Changes nothing and can be asked repeatedly. The order picks the word when several conditions
// fail; the tap is checked before the epoch because an epoch says nothing about input while nobody
// is watching for it.
std::optional<std::string> DictationFocusRequest::currentRefusal() const {
    if (!preparing_) {
        return "capture-ended";
    }
    if (!platform::Desktop::current().accessibility().isProcessTrusted()) {
        return "accessibility-untrusted";
    }
    if (!isKeyboardTapWatching()) {
        return "input-observer-unavailable";
    }
    if (!PolishPhysicalInputEpoch::shared().isCurrent(inputEpoch_)) {
        return "physical-input-changed";
    }
    if (FocusSnapshot::shared().generation() != focusGeneration_) {
        return "focus-generation-changed";
    }
    auto front = focusWorkspace().frontmostApplication();
    if (!front || front->pid != app_.pid) {
        return "application-changed";
    }
    auto running = focusWorkspace().runningApplication(app_.pid);
    // A pid can be reused after a process exits, so the launch date must match too. An unknown
    // date on either side counts as a change.
    if (!running || !running->launchDate || !app_.launchDate || running->launchDate != app_.launchDate) {
        return "process-changed";
    }
    return std::nullopt;
}

// The continuation is stored before any work starts, and the counts of the previous attempt are
// dropped so that an attempt ending before its search does not report them.
void DictationFocusRequest::performAttempt(int, DictationLookupRetry::Continuation continuation) {
    continuation_ = std::move(continuation);
    search_.reset();
    AXAccessibilityWarmup::shared().perform(
        [self = shared_from_this()] { queue().async([self] { self->observeTarget(); }); });
}

void DictationFocusRequest::finishAttempt(const std::string& outcome, bool acquired) {
    outcome_ = outcome;
    // Taken out before it is called: a second finish of the same attempt finds nothing to call,
    // and a next attempt started from inside the call can store its own.
    auto continuation = std::exchange(continuation_, nullptr);
    if (!continuation) {
        return;
    }
    // The time runs from the start of the request, not of this attempt, and is cut to whole
    // milliseconds.
    DictationLookupRetry::Attempt attempt{outcome,
                                          std::nullopt,
                                          std::nullopt,
                                          std::nullopt,
                                          static_cast<std::int64_t>((systemUptimeNow() - startedAt_) * 1000),
                                          acquired};
    // Without a search the counts stay empty, which is different from a search that found 0
    // editors.
    if (search_) {
        attempt.nodes = search_->nodes;
        attempt.editors = search_->editors;
        attempt.searchFailure = search_->stopReason;
    }
    continuation(attempt);
}

void DictationFocusRequest::finishPreparation(const std::vector<DictationLookupRetry::Attempt>& attempts,
                                              const DictationLookupRetry::End& end) {
    // Without a single finished attempt, outcome_ keeps the value it had.
    if (!attempts.empty()) {
        outcome_ = attempts.back().outcome;
    }
    stopPreparing();
    const long long ms = std::llround((systemUptimeNow() - startedAt_) * 1000);
    Log::write("Dictation target preparation: outcome=" + outcome_ + " ms=" + std::to_string(ms) + " " +
               targetRequestText() +
               (outcome_ == "physical-input-changed" ? inputSuffix(inputEpoch_, startedAt_) : ""));
    if (auto summary = DictationLookupRetry::summary(attempts, end)) {
        Log::write("Dictation target retry: " + targetRequestText() + " " + *summary);
    }
    // Moved into a local, so the request lets go of whatever the closure holds even when it is not
    // called below.
    auto completion = std::exchange(completion_, nullptr);
    if (end.kind != DictationLookupRetry::End::Kind::acquired || !target_) {
        return;
    }
    // Only this outcome asks for a new focus snapshot, and it does so before the completion runs;
    // "existing-editor" goes straight to the completion.
    if (outcome_ == "automatic-editor") {
        FocusSnapshot::shared().requestCurrent();
    }
    if (completion) {
        completion(target_);
    }
}

// Role strings come from the other application, so only short, plain ones reach the log:
// "AXTextArea" is kept, while "AXRow 7" becomes "other" because of the space and digit.
std::string DictationFocusRequest::diagnosticRole(std::string_view role) {
    if (role.empty() || role == "?") {
        return "unreadable";
    }
    const bool plain = role.starts_with("AX") && role.size() <= 40 && std::ranges::all_of(role, [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                       });
    return plain ? std::string(role) : "other";
}

// Counts UTF-16 units, so an emoji outside the basic plane adds 2. None means that the text could
// not be read, not that it is empty.
std::optional<std::int64_t> DictationFocusRequest::readValueLength(const Element& element) {
    auto value = NativeLiveTypingTarget::readValueOf(element);
    return value ? std::optional(static_cast<std::int64_t>(platform::Text::utf16Length(*value)))
                 : std::nullopt;
}

// An error of 0 beside an empty element means that the read succeeded but its value was not an
// element.
std::pair<std::optional<platform::AXElement>, std::int32_t>
DictationFocusRequest::copyElementAttribute(const Element& element, std::string_view attribute) {
    auto& ax = platform::Desktop::current().accessibility();
    auto value = ax.copyAttributeValue(element, attribute);
    const std::int32_t error = value ? 0 : platform::code(value.error());
    const Element* found = value ? value->get<Element>() : nullptr;
    if (!found) {
        return {std::nullopt, error};
    }
    // Later reads of the returned element are bounded by the same limit.
    ax.setMessagingTimeout(*found, messagingTimeout);
    return {*found, error};
}

std::optional<platform::Rect> DictationFocusRequest::readFrame(const Element& element) {
    return DictationEditorSearch::frame(AXText::copyAttribute(element, "AXPosition"),
                                        AXText::copyAttribute(element, "AXSize"));
}

// Counts parent steps, so the element itself is not matched at the start: its parent gives 1. A
// failed parent read and a chain longer than parentSteps both give none, and the limit also ends a
// chain that loops.
std::optional<int> DictationFocusRequest::depthBelow(const Element& element, const Element& ancestor) {
    Element current = element;
    for (int step = 1; step <= parentSteps; ++step) {
        auto [parent, error] = copyElementAttribute(current, "AXParent");
        if (!parent) {
            return std::nullopt;
        }
        if (*parent == ancestor) {
            return step;
        }
        current = *parent;
    }
    return std::nullopt;
}

} // namespace marlet
