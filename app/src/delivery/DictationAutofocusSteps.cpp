/*
 * Applies the focus sequence to the editor candidate picked for a dictation request. The candidate
 * is first compared with the live window, focus, frame and text state, which may have changed
 * since the search. If nothing differs, the accessibility writes and readbacks run as steps of the
 * shared sequence. Afterwards the focused field is captured as typing target, and the request is
 * checked again before window and target are stored. All paths end in finishAttempt, with success
 * only once both are stored.
 */
#include "accessibility/AXText.hpp"
#include "accessibility/AXTypedRead.hpp"
#include "common/Log.hpp"
#include "delivery/DictationFocusRefusal.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationWindowProof.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"

#include <cmath>

namespace marlet {
namespace {

constexpr std::int32_t noValueError = -25212;

bool frameInside(const platform::Rect& inner, const platform::Rect& outer) {
    // Shared edges count as inside, so an editor filling the whole window passes.
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The first check before focus that fails, by its reason word.
std::optional<std::string_view> caretMismatch(const DictationFocusRequest::Candidate& candidate) {
    const auto& field = candidate.fields[candidate.picked];
    auto range = AXText::selectedRange(candidate.element);
    if (range) {
        // A readable selection must equal the recorded one: {5, 0} at the search and {6, 0} now is
        // a mismatch.
        return field.caret == range ? std::nullopt : std::optional<std::string_view>("caret");
    }
    // The search could read a caret and this read cannot, so the field is no longer in the
    // recorded state.
    if (field.caret) {
        return "caret";
    }
    auto length = DictationFocusRequest::readValueLength(candidate.element);
    // Without a range on either side the text length stands in for it. Unreadable both times
    // counts as unchanged; readable just once does not.
    const bool same = length ? length == field.utf16Length : !field.utf16Length;
    return same ? std::nullopt : std::optional<std::string_view>("length");
}

// What the steps of one focus sequence share across its waits.
struct FocusTrace {
    // Set when the focus write returns; the readback report measures its milliseconds from here.
    double focusWrittenAt = 0;
    // What the latest focus readback saw, kept for the report that follows it.
    std::string focusNow = "unread";
};

} // namespace

void DictationFocusRequest::logAutofocusRefusal(std::string_view stage, std::string_view outcome) const {
    Log::write("Dictation autofocus refusal: " + targetRequestText() + " stage=" + std::string(stage) +
               (outcome.empty() ? "" : " outcome=" + std::string(outcome)));
}

void DictationFocusRequest::checkBeforeFocus(const Candidate& candidate) {
    // Asked afresh at each use, since both the request's standing and the window can change while
    // the checks below wait on another process.
    const auto authorized = [&] {
        return !currentRefusal() &&
               DictationWindowProof::compare(candidate.window, *this) == DictationWindowProof::Match::same;
    };
    const auto refusal = [&]() -> std::optional<std::string_view> {
        if (!authorized()) {
            return "authorization";
        }
        auto [now, error] = copyElementAttribute(candidate.appElement, "AXFocusedUIElement");
        // If an element had the focus at the key press, it must still have it. If none had, the
        // read must give exactly the no-value error; another error leaves the focus unknown and
        // refuses.
        if (candidate.keyDownFocus ? now != candidate.keyDownFocus : (now || error != noValueError)) {
            return "focus";
        }
        // The focus read may have taken time, so the authorization is renewed before the candidate
        // itself is examined.
        if (!authorized()) {
            return "authorization";
        }
        auto frame = readFrame(candidate.element);
        if (!frame || !frameInside(*frame, candidate.windowFrame)) {
            return "frame";
        }
        // The fallbacks differ: an unreadable hidden flag counts as not hidden, while an
        // unreadable enabled flag below counts as disabled.
        if (AXTypedRead::attribute<bool>(candidate.element, "AXHidden").value_or(false)) {
            return "hidden";
        }
        if (!AXText::isEditable(candidate.element) || AXText::isSecureField(candidate.element)) {
            return "editability";
        }
        if (!AXTypedRead::attribute<bool>(candidate.element, "AXEnabled").value_or(false)) {
            return "enabled";
        }
        return caretMismatch(candidate);
    }();
    if (refusal) {
        // Authorization is asked once more for the outcome word. If nothing was focused at the key
        // press and the request still holds, even a refusal for "focus" ends as
        // "tree-woke-before-focus"; otherwise the target counts as changed.
        const std::string outcome =
            DictationAutofocusPolicy::beforeFocusOutcome(candidate.keyDownFocus.has_value(), authorized());
        logAutofocusRefusal("before-focus:" + std::string(*refusal), outcome);
        return finishAttempt(outcome, false);
    }
    DictationAutofocusPolicy::focusAndPlaceCaret(focusSteps(candidate),
                                                 [self = shared_from_this(), candidate](bool focused) {
                                                     self->acquireFocusedCandidate(focused, candidate);
                                                 });
}

DictationAutofocusPolicy::Steps DictationFocusRequest::focusSteps(const Candidate& candidate) {
    // Shared by the write, readback and report steps, which can run after this method has
    // returned.
    auto trace = std::make_shared<FocusTrace>();
    auto self = shared_from_this();
    const Element element = candidate.element;
    const std::int64_t caret = candidate.caret;
    // The caret is in place only as a collapsed range at the exact position; a selection starting
    // there does not match.
    const auto caretIsPlaced = [element, caret] {
        return AXText::selectedRange(element) == platform::AXRange{caret, 0};
    };
    DictationAutofocusPolicy::Steps steps;
    steps.validity = [self, window = candidate.window] {
        return !self->currentRefusal() &&
               DictationWindowProof::compare(window, *self) == DictationWindowProof::Match::same;
    };
    steps.focusWrite = [self, element, trace] {
        const auto error = platform::Desktop::current().accessibility().setAttributeValue(
            element, "AXFocused", platform::AXValue(true));
        // Stamped before the result is examined and after the setter returns, so the time spent in
        // the setter is not counted as waiting for focus.
        trace->focusWrittenAt = systemUptimeNow();
        if (error != platform::AXError::success) {
            Log::write("Dictation autofocus setter: " + self->targetRequestText() +
                       " axCode=" + std::to_string(platform::code(error)));
        }
        return error == platform::AXError::success;
    };
    steps.focusReadback = [candidate, trace] {
        auto [now, error] = copyElementAttribute(candidate.appElement, "AXFocusedUIElement");
        // Records whether the focus is empty, on the candidate or still on the element from the
        // key press, so a failed readback can be explained in the log.
        trace->focusNow = DictationFocusRefusal::focusNowText(!now, now == candidate.element,
                                                              now && now == candidate.keyDownFocus);
        return now == candidate.element;
    };
    steps.caretWrite = [element, caret, caretIsPlaced] {
        // A caret that already sits there is not written again; the readback step that follows
        // checks it in both cases.
        return caretIsPlaced() || AXText::setSelectedRange(element, caret, 0);
    };
    steps.caretReadback = caretIsPlaced;
    steps.readbackReport = [self, trace](const DictationAutofocusPolicy::FocusReadback& readback) {
        const long long ms = std::llround((systemUptimeNow() - trace->focusWrittenAt) * 1000);
        Log::write("Dictation autofocus readback: " + self->targetRequestText() + " attempts=" +
                   std::to_string(readback.attempts) + " ms=" + std::to_string(ms) + " result=" +
                   (readback.focused   ? "focused"
                    : readback.revoked ? "revoked"
                                       : "not-focused") +
                   " focusNow=" + trace->focusNow);
    };
    steps.stageReport = [self](std::string_view stage) { self->logAutofocusRefusal(stage, ""); };
    // Later readbacks run on the main queue.
    steps.scheduler = [](double seconds, std::function<void()> work) {
        platform::DispatchQueue::main().asyncAfter(seconds, std::move(work));
    };
    return steps;
}

void DictationFocusRequest::acquireFocusedCandidate(bool focused, const Candidate& candidate) {
    // No log line here, because the sequence has already reported the failing stage through
    // stageReport.
    if (!focused) {
        return finishAttempt("focus-unverified", false);
    }
    auto captured = NativeLiveTypingTarget::capture(candidate.element, app_);
    if (!captured) {
        logAutofocusRefusal("target-snapshot", "");
        return finishAttempt("focus-unverified", false);
    }
    // Capturing reads the field again and takes time, so the request and window are proved once
    // more before the target is accepted.
    if (currentRefusal() ||
        DictationWindowProof::compare(candidate.window, *this) != DictationWindowProof::Match::same) {
        logAutofocusRefusal("target-authorization", "");
        return finishAttempt("focus-unverified", false);
    }
    if (!captured->isStillFocused()) {
        logAutofocusRefusal("target-focus", "");
        return finishAttempt("focus-unverified", false);
    }
    // Stored after the last check, so a failed attempt leaves both members as they were.
    originalWindow_ = candidate.window;
    target_ = captured;
    finishAttempt("automatic-editor", true);
}

} // namespace marlet
