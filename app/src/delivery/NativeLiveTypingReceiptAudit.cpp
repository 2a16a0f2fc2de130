// The audit after a capture: the field read back until it stops changing, one verdict line, and
// where the text differs when it does.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "keyexit/SystemLoad.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"

#include <array>

namespace marlet {
namespace {

namespace Audit = NativeLiveTypingAudit;
using platform::Text;
using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The wait before each read of the audit: a first settle, then the read-backs of every delivery.
constexpr std::array<double, 4> auditDelays = {
    0.45, DeliveryRepair::retryDelays[0], DeliveryRepair::retryDelays[1], DeliveryRepair::retryDelays[2]};

// The key-down reading without a terminal line feed that stood right after its caret.
std::optional<FieldSnapshot> withoutTerminalLineFeed(const std::optional<FieldSnapshot>& keyDown) {
    // Applies only to a bare caret in a real value, not one that equals the placeholder. Offsets
    // are UTF-16 units: "abc" plus a line feed with the caret at 3 has size 4 and a line feed at
    // index 3, so the result is "abc" with the caret at its end. Any further text after the line
    // feed gives nothing.
    if (!keyDown || !keyDown->selStart || keyDown->selLength != 0 ||
        (keyDown->placeholder && *keyDown->placeholder == keyDown->value)) {
        return std::nullopt;
    }
    const std::u16string value = Text::toUtf16(keyDown->value);
    const auto caret = static_cast<std::size_t>(*keyDown->selStart);
    if (value.size() != caret + 1 || value[caret] != u'\n') {
        return std::nullopt;
    }
    return FieldSnapshot{Text::toUtf8(std::u16string_view(value).substr(0, caret)), keyDown->selStart, 0,
                         keyDown->placeholder};
}

// The numbers follow the order of the extra bases in `checkWritten`; reordering that list without
// changing this switch would put the wrong label in the log.
std::string matchedSuffix(std::int64_t index) {
    switch (index) {
    case 1:
        return ", against the field read on return";
    case 2:
        return ", against the key-down field without its terminal line feed";
    default:
        return "";
    }
}

} // namespace

Audit::LocatedVerdict NativeLiveTypingReceipt::checkWritten(const std::string& written,
                                                            const std::optional<std::string>& value) const {
    const auto& keyDown = target_->before();
    // Either extra base may be absent: there may be no reading from a return, and the trimmed one
    // exists only for a matching key-down field.
    return Audit::verdictAgainstBases(written, keyDown, {originalAtReturn_, withoutTerminalLineFeed(keyDown)},
                                      value);
}

bool NativeLiveTypingReceipt::standsWhereWritten(const std::string& written,
                                                 const std::optional<std::string>& value,
                                                 std::int64_t generation) {
    // Ordinary targets are judged on the value passed in. Targets that require verified delivery
    // ignore it and take a fresh snapshot, then confirm focus and generation after that read, so a
    // change in the meantime counts as failure.
    if (!target_->requiresVerifiedDelivery()) {
        return checkWritten(written, value).verdict == Audit::Verdict::exact();
    }
    const auto snapshot = target_->readSnapshot();
    return snapshot && target_->before() &&
           NativeLiveTypingFieldChecks::typedTextAtCaret(written, *target_->before(), *snapshot) &&
           target_->isStillFocused() && LayoutSwitcher::shared().typedGen() == generation;
}

void NativeLiveTypingReceipt::auditFinal(const std::string& written, const std::string& label,
                                         std::int64_t generation, std::size_t attempt,
                                         const std::optional<std::string>& previous,
                                         std::function<void(bool)> completion) {
    // Here the completion runs before `auditFinal` returns, with no wait, retry or verdict line.
    // On the other path it runs later from the scheduler, so callers must cope with both.
    if (!target_->readsThroughAccessibility() || LayoutSwitcher::shared().correctionSink) {
        completion(standsWhereWritten(written, target_->readFieldValue(), generation));
        return;
    }
    // The capture is strong, so the receipt lives until the audit has reported. `attempt` indexes
    // the delays directly and must stay below their count; the retry condition in `runFinalAudit`
    // ensures that for the next step.
    scheduler_.after(auditDelays[attempt], [self = shared_from_this(), written, label, generation, attempt,
                                            previous, completion = std::move(completion)]() mutable {
        self->runFinalAudit(written, label, generation, attempt, previous, std::move(completion));
    });
}

void NativeLiveTypingReceipt::runFinalAudit(const std::string& written, const std::string& label,
                                            std::int64_t generation, std::size_t attempt,
                                            const std::optional<std::string>& previous,
                                            std::function<void(bool)> completion) {
    // Once the generation has moved on, further reads cannot settle the comparison, so this branch
    // decides with one snapshot and does not retry. For targets that require verified delivery,
    // `stands` stays false.
    if (LayoutSwitcher::shared().typedGen() != generation) {
        bool stands = false;
        if (!target_->requiresVerifiedDelivery()) {
            const auto reference = target_->paragraphBase();
            const auto now = target_->readSnapshot();
            const auto writtenUnits = static_cast<std::int64_t>(Text::utf16Length(written));
            // Counts the UTF-16 units from the selection start to the end of the base: a value of
            // 10 units with the start at 4 gives 6. Without a base or a start it is 0.
            const std::int64_t following =
                reference && reference->selStart
                    ? static_cast<std::int64_t>(Text::utf16Length(reference->value)) - *reference->selStart
                    : 0;
            stands = now && reference &&
                     NativeLiveTypingFieldChecks::textStandsAt(written, reference->selStart, *now,
                                                               writtenUnits, following, false);
        }
        Log::write(std::string("live-typing/audit: the person typed during the check; the dictation ") +
                   (stands ? "stands where it was written" : "is NOT where it was written") + " (" + label +
                   ")");
        completion(stands);
        return;
    }
    const auto value = target_->readFieldValue();
    const auto checked = checkWritten(written, value);
    // Reads again while the text is not exact and still changing. If the first read gives "ab"
    // with no previous one, a second follows; if that also gives "ab", the field has settled and
    // the verdict is logged with "reads 2". An unreadable value is retried too, until the last of
    // the four delays is used up.
    if (checked.verdict != Audit::Verdict::exact() && attempt + 1 < auditDelays.size() &&
        (!value || !previous || value != previous)) {
        auditFinal(written, label, generation, attempt + 1, value, std::move(completion));
        return;
    }
    Log::write("live-typing/audit: " +
               Audit::verdictLine(checked.verdict, static_cast<std::int64_t>(Text::graphemeCount(written))) +
               " (" + label + ", reads " + std::to_string(attempt + 1) + matchedSuffix(checked.index) + ")" +
               SystemLoad::load1Suffix());
    // Only a mismatch gets the second log line showing where the texts differ; other inexact
    // verdicts do not.
    if (checked.verdict.kind == Audit::Verdict::Kind::mismatch) {
        Log::write("live-typing/audit/runs: " + Audit::runsLine(written, target_->paragraphBase(), value));
    }
    // The logged verdict and this answer can differ, because a target that requires verified
    // delivery is checked again at its caret.
    completion(standsWhereWritten(written, value, generation));
}

bool NativeLiveTypingReceipt::witnessAtCaret(const std::optional<FieldSnapshot>& snapshot,
                                             std::int64_t generation) {
    // An empty witness proves nothing and is refused outright, as is a missing snapshot.
    if (witness_.empty() || !snapshot || !NativeLiveTypingFieldChecks::textBeforeCaret(witness_, *snapshot)) {
        return false;
    }
    return !target_->requiresVerifiedDelivery() ||
           (target_->isStillFocused() && LayoutSwitcher::shared().typedGen() == generation);
}

// Judges the witness instead of the whole dictation, since the person's edit makes the key-down
// field useless as a base. It reads once after the first delay and never retries.
void NativeLiveTypingReceipt::auditAfterManualEdit(const std::string& label, std::int64_t generation,
                                                   std::function<void(bool)> completion) {
    if (!target_->readsThroughAccessibility() || LayoutSwitcher::shared().correctionSink) {
        completion(witnessAtCaret(target_->readSnapshot(), generation));
        return;
    }
    scheduler_.after(auditDelays[0], [self = shared_from_this(), label, generation,
                                      completion = std::move(completion)] {
        const auto snapshot = self->target_->readSnapshot();
        bool stands = false;
        // Compared after the snapshot, so typing during the wait or the read leads to the position
        // check below instead of the caret check, which a moved caret would fail.
        if (LayoutSwitcher::shared().typedGen() == generation) {
            stands = self->witnessAtCaret(snapshot, generation);
            Log::write(std::string("live-typing/audit: after a manual edit, the text written since is ") +
                       (stands ? "right before the caret" : "NOT right before the caret") + " (" + label +
                       ")" + SystemLoad::load1Suffix());
        } else {
            const auto units = static_cast<std::int64_t>(Text::utf16Length(self->witness_));
            // The position check gets the witness length less its anchor units, so 12 units with
            // an anchor of 5 pass 7. An unknown base length is passed as 0, and targets that
            // require verified delivery fail here without a check.
            stands = !self->target_->requiresVerifiedDelivery() && snapshot &&
                     NativeLiveTypingFieldChecks::textStandsAt(self->witness_, self->witnessStart_, *snapshot,
                                                               units - self->witnessAnchorUnits_,
                                                               self->witnessBaseLength_.value_or(0), false);
            Log::write(
                std::string("live-typing/audit: the person typed during the check; the text written since ") +
                (stands ? "stands where it was written" : "is NOT where it was written") + " (" + label +
                ")");
        }
        completion(stands);
    });
}

} // namespace marlet
