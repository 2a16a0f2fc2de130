/*
 * Runs through the facts in order and stops at the first that settles whether the suffix may be
 * typed. Only after a pause by leaving, with the check not skipped, is the field read and compared
 * with its snapshot from that moment.
 */
#include "delivery/NativeLiveTypingFinish.hpp"

#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"

namespace marlet::NativeLiveTypingFinish {

Verdict verdict(const Facts& facts,
                const std::function<std::optional<DeliveryRepair::FieldSnapshot>()>& readCurrent) {
    if (facts.typed != facts.deliveredPrefix) {
        return Verdict::refuse("the typed text and the delivered prefix disagree");
    }
    if (!facts.suffix) {
        return Verdict::refuse("the final does not continue the typed text");
    }
    // Comes before the secure input and focus tests, because with nothing left to type neither can
    // matter.
    if (facts.suffix->empty()) {
        return Verdict::complete();
    }
    if (facts.secureInput) {
        return Verdict::refuse("secure input is on");
    }
    if (!facts.originalFocused) {
        return Verdict::refuse("the original field is not focused");
    }
    if (!facts.pausedByLeave || facts.skipFieldCheck) {
        return Verdict::typeSuffix(*facts.suffix);
    }
    const std::string unreadable = "the original field cannot be read over AX";
    if (!facts.snapshotAtLeave) {
        return Verdict::refuse(unreadable);
    }
    const auto current = readCurrent();
    if (!current) {
        return Verdict::refuse(unreadable);
    }
    const std::string_view text = facts.witness ? std::string_view(*facts.witness) : facts.typed;
    // An empty witness cannot be looked for before the caret, where empty text never matches, so
    // the two readings must be equal instead.
    if (facts.witness && facts.witness->empty()) {
        return *current == *facts.snapshotAtLeave ? Verdict::typeSuffix(*facts.suffix)
                                                  : Verdict::refuse("the field changed while focus was away");
    }
    if (!NativeLiveTypingFieldChecks::textBeforeCaret(text, *current)) {
        return Verdict::refuse("the typed text is not right before the caret");
    }
    // Standing before the caret is not enough: the current reading is also judged against the one
    // taken at the leave.
    if (!NativeLiveTypingAudit::isInsertionAtCaret(text, *facts.snapshotAtLeave, *current)) {
        return Verdict::refuse("the field changed while focus was away");
    }
    return Verdict::typeSuffix(*facts.suffix);
}

} // namespace marlet::NativeLiveTypingFinish
