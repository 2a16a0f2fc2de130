/*
 * Compares an application's focused window with a remembered one through the accessibility
 * interface, and retries while that window can't be read. `settle` enters a chain of steps that
 * carries the window, the request and the completion from one wait to the next, and each chain
 * ends in one call of the completion.
 */
#include "delivery/DictationWindowProof.hpp"

#include "common/Log.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::DictationWindowProof {
namespace {

void settleStep(const platform::AXElement& window, const std::shared_ptr<DictationFocusRequest>& request,
                const std::function<void(Match)>& completion, std::size_t index) {
    // Validity is tested before and after the comparison, since the request may end while the
    // other process is being asked; an answer obtained meanwhile is discarded.
    if (request->currentRefusal()) {
        return completion(Match::revoked);
    }
    const Match match = compare(window, *request);
    if (request->currentRefusal()) {
        return completion(Match::revoked);
    }
    // Only `unavailable` is retried; `changed` is final at once. `index` counts the waits used, so
    // the comparisons fall at about 0, 0.04 and 0.12 seconds, and the third result is reported
    // whatever it is.
    if (match == Match::unavailable && index < delays.size()) {
        platform::DispatchQueue::main().asyncAfter(delays[index], [window, request, completion, index] {
            settleStep(window, request, completion, index + 1);
        });
        return;
    }
    completion(match);
}

} // namespace

Match compare(const platform::AXElement& window, const DictationFocusRequest& request) {
    auto& ax = platform::Desktop::current().accessibility();
    const platform::AXElement app = ax.applicationElement(request.app().pid);
    ax.setMessagingTimeout(app, DictationFocusRequest::messagingTimeout);
    auto [focused, error] = DictationFocusRequest::copyElementAttribute(app, "AXFocusedWindow");
    if (!focused) {
        Log::write("Dictation window proof unavailable: axCode=" + std::to_string(error) +
                   " targetRequest=" + request.diagnosticID());
        return Match::unavailable;
    }
    return *focused == window ? Match::same : Match::changed;
}

void settle(const platform::AXElement& window, std::shared_ptr<DictationFocusRequest> request,
            std::function<void(Match)> completion) {
    // The first step runs inside this call, so the completion may fire before `settle` returns.
    settleStep(window, request, completion, 0);
}

} // namespace marlet::DictationWindowProof
