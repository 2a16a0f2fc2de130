/*
 * Checks, after a delay, whether an edit packet really reached its field, and puts lost text back
 * when the owner's switch allows it. A job travels by value from scheduleEditAudit to
 * runEditAudit, which reads the field, obtains a verdict and passes it to repairEdit. Unreadable
 * fields and completed repairs send a changed copy of the job back through the scheduler, so
 * readIndex and repairsDone carry the whole retry state. The typed generation stored in the job
 * tells whether the person has typed since.
 */
#include "layout/LayoutEditAudit.hpp"

#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "keyexit/SystemLoad.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutTypingState.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <iterator>

namespace marlet {
namespace {

using Kind = DeliveryRepair::Action::Kind;

constexpr std::int64_t editExcerptUnits = 30;
// The delay table's length is also the limit on reads of an unreadable field, so adding a delay
// adds a read.
constexpr int unreadableReads = static_cast<int>(std::size(DeliveryRepair::editRetryDelays));

void observeEdit(const LayoutEditAudit::EditAuditJob& job, std::string message) {
    if (job.trace) {
        TextWriteTrace::observe(*job.trace, [message = std::move(message)] { return message; });
    }
}

// The verdict as the switched-off line shows it: a reason as it is, a text to write as user text.
std::string verdictLine(const DeliveryRepair::Action& verdict) {
    switch (verdict.kind) {
    case Kind::notNeeded:
        return "notNeeded(\"" + verdict.text + "\")";
    case Kind::refuse:
        return "refuse(\"" + verdict.text + "\")";
    case Kind::reinsert:
        return "reinsert(\"" + Log::userText(verdict.text) + "\")";
    case Kind::appendTail:
        return "appendTail(\"" + Log::userText(verdict.text) + "\")";
    }
    return {};
}

// At most 30 UTF-16 units of the value from the erase point, never half a surrogate pair.
std::string editExcerpt(const std::string& value, std::int64_t erasePoint) {
    // The erase point is an offset in UTF-16 units, so the value is converted before it is cut;
    // UTF-8 byte offsets would land elsewhere.
    const std::u16string units = platform::Text::toUtf16(value);
    const auto size = static_cast<std::int64_t>(units.size());
    // An erase point past the end, say 40 in a value of 12 units, becomes 12 and yields an empty
    // excerpt.
    const std::int64_t from = std::clamp<std::int64_t>(erasePoint, 0, size);
    std::int64_t to = std::min(size, from + editExcerptUnits);
    // With 50 units and an erase point of 10, the range is 10 to 40; if unit 39 is a high
    // surrogate, the end moves to 39. When `to` is below size it equals from + 30, so the index to
    // - 1 is valid.
    if (to < size && units[static_cast<std::size_t>(to - 1)] >= 0xD800 &&
        units[static_cast<std::size_t>(to - 1)] <= 0xDBFF) {
        --to;
    }
    return platform::Text::toUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(from),
                                                                    static_cast<std::size_t>(to - from)));
}

} // namespace

LayoutEditAudit::LayoutEditAudit(const LayoutGenerations& generations, const LayoutFrontmostApp& frontmost,
                                 const LayoutFieldWrites& writes)
    : generations_(generations), frontmost_(frontmost), writes_(writes) {}

// The switch is consulted when the verdict is in, not when the job is scheduled, so turning it off
// also stops repairs for audits already waiting. A polish job without a repairEnabled callback
// counts as switched off.
bool LayoutEditAudit::editRepairAllowed(const EditAuditJob& job) {
    switch (job.owner) {
    case EditAuditOwner::polish:
        return job.polish.repairEnabled && job.polish.repairEnabled();
    case EditAuditOwner::undo:
        return LayoutRules::oneGesture();
    case EditAuditOwner::manual:
        return LayoutRules::manualFromBuffer();
    }
    return false;
}

// These names appear in the log as the reason for a withheld repair, so they must stay in step
// with the conditions in editRepairAllowed.
std::string_view LayoutEditAudit::editRepairSwitchName(EditAuditOwner owner) {
    switch (owner) {
    case EditAuditOwner::polish:
        return "polishEditRepairOff";
    case EditAuditOwner::undo:
        return "MARLET_RULE_ONE_GESTURE=0 / layoutOneGestureOff";
    case EditAuditOwner::manual:
        return "MARLET_RULE_MANUAL_FROM_BUFFER=0 / layoutManualFromBufferOff";
    }
    return {};
}

// Repair writes carry their own origin per owner, which keeps them distinguishable from one
// another.
TextWriteOrigin LayoutEditAudit::editRepairOrigin(EditAuditOwner owner) {
    switch (owner) {
    case EditAuditOwner::polish:
        return TextWriteOrigin::polishRepair;
    case EditAuditOwner::undo:
        return TextWriteOrigin::layoutUndoRepair;
    case EditAuditOwner::manual:
        return TextWriteOrigin::layoutManualRepair;
    }
    return TextWriteOrigin::unknown;
}

void LayoutEditAudit::scheduleEditAudit(EditAuditJob job, double delay, bool delayTable) {
    // With delayTable set, the passed delay is ignored and readIndex selects the entry, capped at
    // the last one.
    if (delayTable) {
        delay = DeliveryRepair::editRetryDelays[std::min(job.readIndex, unreadableReads - 1)];
    }
    // The queued block holds `this` as a plain pointer; the weak token is tested before it is
    // used, so a read that comes due after the audit is destroyed does nothing.
    std::weak_ptr<const int> alive = lifetime_;
    platform::DispatchQueue::main().asyncAfter(delay, [this, alive, job = std::move(job)] {
        if (!alive.expired()) {
            runEditAudit(job);
        }
    });
}

void LayoutEditAudit::runEditAudit(const EditAuditJob& job) {
    const std::optional<DeliveryRepair::FieldSnapshot> snapshot =
        DeliveryRepair::FieldSnapshot::read(job.element);
    // Retries apply only before the first repair. With a table of three delays, reads 0 and 1
    // reschedule on failure, and read 2 goes on to a verdict without a snapshot. After a repair,
    // one unreadable read is enough to reach the verdict.
    if (job.repairsDone == 0 && !snapshot && job.readIndex + 1 < unreadableReads) {
        if (job.readIndex == 0) {
            Log::write(job.prefix + ": field unreadable after the packet — reading again");
        }
        EditAuditJob next = job;
        ++next.readIndex;
        scheduleEditAudit(std::move(next), 0, true);
        return;
    }
    // Any difference in the generation means keys were typed after the packet, which the verdict
    // must know before text is put back.
    const bool typed = generations_.typed() != job.typedGen;
    const DeliveryRepair::Action verdict =
        DeliveryRepair::decidePacket(job.packet, snapshot, typed, job.repairsDone > 0);
    // The verdict is computed even with repair off, so the log still shows what was found. The
    // extra one turns the zero-based readIndex into a count of reads done.
    if (editRepairAllowed(job)) {
        repairEdit(verdict, job, job.readIndex + 1);
        return;
    }
    Log::write(job.prefix + ": delivery verdict " + verdictLine(verdict) + " — repair is switched off (" +
               std::string(editRepairSwitchName(job.owner)) + ")");
}

void LayoutEditAudit::repairEdit(const DeliveryRepair::Action& verdict, const EditAuditJob& job,
                                 int readsDone) {
    const std::string app =
        LayoutFrontmostApp::appNameOfElement(job.element).value_or(frontmost_.frontmostApp().name);
    const std::string load = SystemLoad::load1Suffix();
    const bool typed = generations_.typed() != job.typedGen;
    switch (verdict.kind) {
    // The same verdict has two meanings: before a repair the packet needed none, after one the
    // paste is verified. Before a repair, a reason of "edit-landed" goes only to the trace, while
    // other reasons are logged as a dropped edit.
    case Kind::notNeeded:
        observeEdit(job, std::string("delivery-audit=") +
                             (job.repairsDone == 0 ? "confirmed" : "repair-verified") +
                             " reason=" + verdict.text + load);
        if (job.repairsDone > 0) {
            Log::write(job.prefix + ": repair verified — the replacement is in the field (" + app + ")" +
                       load);
        } else if (verdict.text != "edit-landed") {
            Log::write(job.prefix + ": packet never landed — the text is intact, the edit is dropped (" +
                       app + ")");
        }
        return;
    case Kind::refuse:
        break;
    case Kind::reinsert:
    case Kind::appendTail: {
        // A pid on neither side proves no focus: the paste would land wherever the keys now go.
        const bool stage = ComposeStage::isActive();
        const std::optional<std::int32_t> frontmost =
            stage ? std::nullopt : FocusSnapshot::shared().frontmostPID();
        // Outside the compose stage both pids must be known and equal, otherwise the lost text is
        // reported and nothing is pasted.
        if (!stage && (!job.pid || !frontmost || *job.pid != *frontmost)) {
            reportEditNotRepaired("edit lost, but the focus moved on", job);
            return;
        }
        const bool whole = verdict.kind == Kind::reinsert;
        const std::string count = std::to_string(platform::Text::graphemeCount(verdict.text));
        observeEdit(job, std::string("delivery-repair=") + (whole ? "reinsert" : "append-tail") +
                             " chars=" + count + load);
        Log::write(job.prefix +
                   ": edit lost — the field holds the erased text without the replacement; pasting the " +
                   (whole ? "whole replacement" : "cut-off tail") + " (" + count +
                   " chars) back via clipboard (" + app + ")" + load);
        const TextWriteOrigin origin = editRepairOrigin(job.owner);
        if (stage) {
            if (std::shared_ptr<ComposeStage> current = ComposeStage::current()) {
                current->insertText(verdict.text, origin.rawValue());
            }
        } else if (writes_.clipboardPaste()) {
            writes_.clipboardPaste()(verdict.text, origin, {});
        }
        // The follow-up keeps the original packet and typed generation, so the recheck is judged
        // against the same intended edit. dueText narrows to what was just pasted: if 6 characters
        // of a 20-character replacement were cut off, a later failure reports 6.
        EditAuditJob next = job;
        next.readIndex = 0;
        ++next.repairsDone;
        next.dueText = verdict.text;
        scheduleEditAudit(std::move(next), DeliveryRepair::recheckDelay, false);
        return;
    }
    }
    const std::string& reason = verdict.text;
    // Both reasons mean the field holds something other than the edit, so an excerpt from the
    // erase point is logged before any rollback can change it.
    if (reason == "packet-landed-crooked" || reason == "field-holds-other-text") {
        const std::string value = AXText::readValue(job.element).value_or("");
        Log::write(job.prefix + ": synthetic keys did not land — field holds «" +
                   Log::userText(editExcerpt(value, job.packet.erasePoint())) + "»");
        const bool otherText = reason == "field-holds-other-text";
        // The order matters: a rollback is tried only when no repair has been made and nobody has
        // typed, since restoring the earlier text would otherwise overwrite newer input.
        if (job.repairsDone > 0) {
            Log::write(job.prefix + ": after the repair the field is still not the edited one — leaving it");
        } else if (typed) {
            Log::write(job.prefix + ": did not land, but the person is already typing — leaving it");
            if (otherText) {
                reportEditNotRepaired("edit not in place while the person kept typing", job);
            }
        } else {
            // Only a polish job with a restore callback can roll back; for the other owners
            // `handled` is false. A failed or unavailable rollback is reported for other text,
            // while a crooked landing leaves just the log line above.
            const bool handled =
                job.owner == EditAuditOwner::polish && job.polish.restoreAfterFailedPacket &&
                job.polish.restoreAfterFailedPacket(job.element, job.packet.before, job.prefix);
            if (!handled && otherText) {
                reportEditNotRepaired("edit not in place and the rollback could not undo it", job);
            }
        }
        return;
    }
    if (reason == "user-typed") {
        Log::write(job.prefix + ": did not land, but the person is already typing — leaving it");
        reportEditNotRepaired("edit lost while the person kept typing", job);
    } else if (reason == "field-unreadable") {
        reportEditNotRepaired("field unreadable " + std::to_string(readsDone) +
                                  " reads after the packet — cannot prove the edit landed",
                              job);
    } else if (reason == "second-repair-forbidden") {
        reportEditNotRepaired("the repair paste did not land either", job);
    } else {
        // A reason without its own wording is passed on unchanged, so a new refusal still reaches
        // the log and the trace.
        reportEditNotRepaired(reason, job);
    }
}

void LayoutEditAudit::reportEditNotRepaired(const std::string& reason, const EditAuditJob& job) {
    const std::string app =
        LayoutFrontmostApp::appNameOfElement(job.element).value_or(frontmost_.frontmostApp().name);
    const std::string load = SystemLoad::load1Suffix();
    observeEdit(job, "delivery-repair=refused reason=" + reason + load);
    // Before a repair dueText may be unset, and the whole insert then counts as due.
    const std::string& due = job.dueText ? *job.dueText : job.packet.insert;
    Log::write(job.prefix + ": " + reason + " — not repaired, no card; " +
               std::to_string(platform::Text::graphemeCount(due)) + " chars were due (" + app + ")" + load);
}

} // namespace marlet
