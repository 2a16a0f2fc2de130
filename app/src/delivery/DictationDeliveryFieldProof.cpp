/*
 * Proves at delivery that the field captured at the key press is still the one to type into. A
 * target with a readable snapshot and a collapsed caret is required first; then the field, the
 * window and the focus are compared between two reads of the physical input epoch and under a time
 * limit.
 */
#include "delivery/DictationDeliveryFieldProof.hpp"

#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationWindowProof.hpp"
#include "input/tap/EventTaps.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"

namespace marlet::DictationDeliveryFieldProof {

std::optional<std::string> refusal(const DictationFocusRequest& request) {
    const auto& target = request.target();
    if (!target || !request.originalWindow()) {
        return "no-target:" + request.outcome();
    }
    const auto& before = target->before();
    if (!before) {
        return "key-down-field-unread";
    }
    if (!before->selStart) {
        return "key-down-caret-unknown";
    }
    if (before->selLength != 0) {
        return "key-down-selection";
    }
    return evaluate(
        systemUptimeNow, observedPhysicalInputEpoch,
        [&] {
            auto now = target->readSnapshot();
            return now && *now == *before;
        },
        [&] {
            return DictationWindowProof::compare(*request.originalWindow(), request) ==
                       DictationWindowProof::Match::same &&
                   target->isStillFocused();
        });
}

std::optional<std::string> evaluate(const std::function<double()>& clock,
                                    const std::function<std::optional<std::int64_t>()>& inputEpoch,
                                    const std::function<bool()>& fieldUnchanged,
                                    const std::function<bool()>& focusUnchanged) {
    const double start = clock();
    // The epoch is read before and after the comparisons, so input that arrives between them
    // shows: 41 and then 42 refuses even though field and focus matched.
    const auto first = inputEpoch();
    if (!first) {
        return "input-observer-unavailable";
    }
    if (!fieldUnchanged()) {
        return "field-changed";
    }
    if (!focusUnchanged()) {
        return "focus-changed";
    }
    const auto second = inputEpoch();
    if (!second || *second != *first) {
        return "physical-input";
    }
    // Measured last, so it covers both epoch reads and the comparisons. Exactly 0.4 seconds is
    // already too slow.
    if (clock() - start < slowReadLimit) {
        return std::nullopt;
    }
    return "slow-read";
}

} // namespace marlet::DictationDeliveryFieldProof
