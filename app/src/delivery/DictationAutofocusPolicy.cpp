/*
 * Decides which field may take the focus and runs the focus sequence over steps supplied by the
 * caller. Picking narrows the fields to candidates, wants exactly one from a complete search and
 * derives its caret position. The sequence checks validity, writes the focus, polls for it with
 * scheduled waits, then places and verifies the caret; the first step that answers false ends it
 * under its stage name. A run's state lives in one shared object, which the callback of a pending
 * wait keeps alive.
 */
#include "delivery/DictationAutofocusPolicy.hpp"

#include <memory>

namespace marlet::DictationAutofocusPolicy {
namespace {

bool usableLocation(std::int64_t location) {
    // notFound is the largest 64-bit value and passes the sign test, so it has to be ruled out by
    // name.
    return location >= 0 && location != notFound;
}

// The sequence from its readbacks on, carried across the waits.
struct FocusSequence : std::enable_shared_from_this<FocusSequence> {
    Steps steps;
    std::function<void(bool)> completion;

    void fail(std::string_view stage) {
        if (steps.stageReport) {
            steps.stageReport(stage);
        }
        completion(false);
    }
    void report(int attempts, bool focused, bool revoked) {
        if (steps.readbackReport) {
            steps.readbackReport({attempts, focused, revoked});
        }
    }

    // The index counts the waits already used, so attempts is index + 1. The four default waits
    // allow five readbacks over about 0.3 seconds, and the last failure is reported with attempts
    // 5.
    void readback(std::size_t index) {
        if (steps.focusReadback()) {
            report(static_cast<int>(index) + 1, true, false);
            return placeCaret();
        }
        if (index >= steps.waits.size()) {
            report(static_cast<int>(index) + 1, false, false);
            return fail("focus-readback");
        }
        steps.scheduler(steps.waits[index], [self = shared_from_this(), index] {
            // The request may have been withdrawn during the wait, so it is checked before the
            // focus is read again; that ending is reported as revoked.
            if (!self->steps.validity()) {
                self->report(static_cast<int>(index) + 1, false, true);
                return self->fail("focus-readback-wait");
            }
            self->readback(index + 1);
        });
    }

    void placeCaret() {
        // Validity is asked again around the caret steps because the request can lapse between
        // them, and the focus is read once more in case it moved while the caret was written.
        const std::pair<const std::function<bool()>*, std::string_view> rest[] = {
            {&steps.validity, "before-caret"},        {&steps.caretWrite, "caret-set"},
            {&steps.validity, "after-caret"},         {&steps.focusReadback, "focus-after-caret"},
            {&steps.caretReadback, "caret-readback"}, {&steps.validity, "after-caret-readback"}};
        for (const auto& [step, stage] : rest) {
            if (!(*step)()) {
                return fail(stage);
            }
        }
        completion(true);
    }
};

} // namespace

bool Field::isEligible() const {
    if (!isCandidate() || !focusSettable) {
        return false;
    }
    // A known caret decides alone: {5, 0} is eligible, the selection {5, 3} is not. The text
    // length counts only when no caret was read.
    if (caret) {
        return caret->length == 0 && usableLocation(caret->location);
    }
    return utf16Length && *utf16Length >= 0;
}

bool Field::hasInvalidCaret() const {
    // A selection is not invalid: {5, 3} is counted as selected in the summary, although it is not
    // eligible either.
    if (caret) {
        return !usableLocation(caret->location) || caret->length < 0;
    }
    return !utf16Length || *utf16Length < 0;
}

std::vector<std::size_t> candidateIndices(const std::vector<Field>& fields) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].isCandidate()) {
            indices.push_back(i);
        }
    }
    return indices;
}

std::optional<std::size_t> pickField(const std::vector<Field>& fields, bool complete) {
    const auto candidates = candidateIndices(fields);
    // An unfinished search may have missed a second candidate, so it picks nothing. Candidates are
    // counted before eligibility is asked: two candidates with one eligible still give none.
    if (!complete || candidates.size() != 1 || !fields[candidates.front()].isEligible()) {
        return std::nullopt;
    }
    return candidates.front();
}

std::optional<std::int64_t> caretPosition(const Field& field) {
    if (!field.isEligible()) {
        return std::nullopt;
    }
    // Eligibility guarantees a length when the caret is missing, which makes the dereference
    // valid.
    return field.caret ? field.caret->location : *field.utf16Length;
}

std::string eligibilitySummary(const std::vector<Field>& fields, bool complete) {
    // The counts overlap: a disabled field outside the window adds to both, so they need not sum
    // to the number of editors.
    const auto count = [&](const std::function<bool(const Field&)>& test) {
        return std::to_string(std::ranges::count_if(fields, test));
    };
    return std::string("complete=") + (complete ? "true" : "false") +
           " editors=" + std::to_string(fields.size()) + " candidates=" + count(&Field::isCandidate) +
           " eligible=" + count(&Field::isEligible) +
           " nonEditor=" + count([](const Field& f) { return !f.editor; }) +
           " offWindow=" + count([](const Field& f) { return !f.visible; }) +
           " disabled=" + count([](const Field& f) { return !f.enabled; }) +
           " secure=" + count([](const Field& f) { return f.secure; }) +
           " excluded=" + count([](const Field& f) { return f.excluded; }) +
           " notFocusable=" + count([](const Field& f) { return !f.focusSettable; }) +
           " selected=" + count(&Field::isSelected) + " invalidCaret=" + count(&Field::hasInvalidCaret);
}

std::string beforeFocusOutcome(bool keyDownFocusPresent, bool stillValid) {
    return !keyDownFocusPresent && stillValid ? "tree-woke-before-focus" : "target-changed-before-focus";
}

void focusAndPlaceCaret(Steps steps, std::function<void(bool)> completion) {
    auto sequence = std::make_shared<FocusSequence>();
    sequence->steps = std::move(steps);
    sequence->completion = std::move(completion);
    // The pointers refer to the steps inside the shared sequence, so this table must be built
    // after they are moved there.
    const std::pair<const std::function<bool()>*, std::string_view> opening[] = {
        {&sequence->steps.validity, "before-focus"},
        {&sequence->steps.focusWrite, "focus-set"},
        {&sequence->steps.validity, "after-focus"}};
    for (const auto& [step, stage] : opening) {
        if (!(*step)()) {
            return sequence->fail(stage);
        }
    }
    sequence->readback(0);
}

bool focusAndPlaceCaretNow(const Steps& steps) {
    bool succeeded = false;
    Steps now = steps;
    // With no waits, a failed first readback is final and the scheduler is not used. The
    // completion therefore runs before the call returns, and capturing the local by reference
    // holds.
    now.waits.clear();
    now.readbackReport = nullptr;
    focusAndPlaceCaret(std::move(now), [&](bool success) { succeeded = success; });
    return succeeded;
}

bool armsLiveTyping(bool sameCapture, bool acceptsPartials, bool hasReceipt, bool liveTypingEnabled) {
    return sameCapture && acceptsPartials && liveTypingEnabled && !hasReceipt;
}

} // namespace marlet::DictationAutofocusPolicy
