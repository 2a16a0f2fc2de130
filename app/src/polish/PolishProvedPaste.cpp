/*
 * Replaces a range of a field with corrected text through Command-V, once the selection is proved
 * to be the text that was sent. pasteProvedSelection selects the range and tries a fast route; if
 * the field reports another range, startLatePath takes over and lateStep reads again until the
 * confirmation is ready, refuses or runs out of time. Both routes meet in postProvedPaste, and
 * refusals of a started operation go through refusePolishGate. The shared ProvedPaste carries the
 * token, the lease and the starting counters across the queue hops, and authorityOf compares them
 * with the present.
 */
#include "polish/PolishProvedPaste.hpp"

#include "accessibility/AXText.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "input/tap/EventTaps.hpp"
#include "keyexit/PolishSelectionConfirmationReader.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "polish/PolishAX.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishJournal.hpp"
#include "polish/PolishScope.hpp"
#include "polish/PolishSelect.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishUnderline.hpp"

#include <cmath>

namespace marlet::PolishAX {
namespace {

using platform::Text;
using Confirmation = PolishSelectionConfirmation;
namespace Reader = PolishSelectionConfirmationReader;
using Operation = std::shared_ptr<ProvedPaste>;

constexpr std::size_t readBackUnits = 40;

std::string rangeLabel(const std::optional<platform::AXRange>& range) {
    return range ? std::to_string(range->location) + "+" + std::to_string(range->length) : "nil";
}

// Location and length stay those of the request, so proofs are measured against the range that was
// asked for, not against what the field last reported.
platform::AXRange expectedOf(const ProvedPaste& operation) {
    return {operation.input.location, operation.input.length};
}

// The authority facts sampled now; the field facts are the caller's.
Confirmation::Authority authorityOf(const LayoutSwitcher& switcher, const ProvedPaste& operation,
                                    bool withClipboard) {
    // Starts from everything granted and overwrites the facts that can be sampled here. The field
    // and nonsecureEditable facts stay granted, so a caller that needs them must fill them in from
    // confirmField.
    Confirmation::Authority authority = Confirmation::Authority::granted();
    // The token ties the switcher to this operation: a newer polish, an ended correction or an
    // already settled paste each make this false, and pending callbacks then stop.
    authority.operation =
        switcher.pendingPolishSelection == operation.token && switcher.isCorrecting && !operation.settled;
    // If input can no longer be observed, the empty optional differs from the stored epoch and
    // counts as a change.
    authority.physicalInput = observedPhysicalInputEpoch() == operation.epoch;
    authority.typed = switcher.typedGen() == operation.input.typedGenAtRequest;
    authority.cursor = switcher.generations().cursor() == operation.cursorAtStart;
    authority.focus = FocusSnapshot::shared().generation() == operation.focusAtStart;
    authority.clipboard = !withClipboard || ClipboardManager::shared().isLeaseUntouched(operation.lease);
    return authority;
}

// Puts the replacement on the pasteboard at most once per operation, so the late route can call it
// whether or not the fast route got that far.
bool publish(ProvedPaste& operation) {
    if (operation.clipboardPublished) {
        return true;
    }
    const std::string& text = operation.input.replacement;
    const bool written = ClipboardManager::shared().writeUnderLease(operation.lease, [&text] {
        platform::Pasteboard& pasteboard = platform::Desktop::current().pasteboard();
        // The change count is read after clearing and writing, so the lease receives the count
        // that belongs to the replacement.
        pasteboard.clearContents();
        const bool set = pasteboard.setString(text);
        return TemporaryPasteboardWrite{pasteboard.changeCount(), set};
    });
    // A successful write is not enough: if the pasteboard was touched right after it, the flag
    // stays false and the caller refuses.
    operation.clipboardPublished = written && ClipboardManager::shared().isLeaseUntouched(operation.lease);
    return operation.clipboardPublished;
}

Confirmation::Sample sampleNow(const ProvedPaste& operation, double deadline) {
    return Reader::sample(operation.input.element, operation.input.sentText, operation.input.valueAtAnswer,
                          deadline);
}

double elapsedSinceLateStart(const ProvedPaste& operation) {
    return systemUptimeNow() - operation.lateStart;
}

// Last proof of the late route, on the main thread. The ready verdict rests on a sample read on
// another queue, so authority and field are checked again before the clipboard is written, and the
// selection is read once more afterwards.
void finalMainCheck(LayoutSwitcher& switcher, PolishScope& scope, const Operation& operation,
                    double deadline) {
    ProvedPaste& op = *operation;
    if (!authorityOf(switcher, op, true).allTrue()) {
        return refusePolishGate(switcher, op, "late selection authority changed");
    }
    if (!Reader::confirmField(op.input.element, op.pid, deadline)) {
        return refusePolishGate(switcher, op, "late field focus/security/editability unreadable");
    }
    if (!publish(op)) {
        return refusePolishGate(switcher, op, "clipboard changed before late polish write");
    }
    const Confirmation::Sample last = sampleNow(op, deadline);
    // The field is confirmed a second time because publishing and sampling took time in which
    // focus or editability could change.
    const bool field = Reader::confirmField(op.input.element, op.pid, deadline);
    Confirmation::Authority authority = authorityOf(switcher, op, true);
    authority.field = field;
    authority.nonsecureEditable = field;
    const double elapsed = elapsedSinceLateStart(op);
    logPolishSelection("final-main", expectedOf(op), last, elapsed);
    // The confirmation gets the final sample, the complete authority and the elapsed time
    // together; unless it accepts all three, nothing is pasted.
    if (!op.confirmation.consume(last, authority, elapsed)) {
        return refusePolishGate(switcher, op, "late selection exact proof or deadline failed");
    }
    postProvedPaste(switcher, scope, operation, deadline);
}

// One round of the late route: the accessibility read runs on the reader's queue, so a slow
// application doesn't block the main thread, and the verdict is reached back on main. The count n
// starts at 0 and serves just to number the log lines.
void lateStep(LayoutSwitcher& switcher, PolishScope& scope, const Operation& operation, double deadline,
              int n) {
    if (!authorityOf(switcher, *operation, true).allTrue() || Reader::remaining(deadline) <= 0) {
        return refusePolishGate(switcher, *operation, "late selection cancelled or deadline expired");
    }
    // The closures share ownership of the operation, which keeps it alive between rounds. The
    // switcher and the scope are held by reference and must outlive them.
    Reader::queue().async([&switcher, &scope, operation, deadline, n] {
        const Confirmation::Sample sample = sampleNow(*operation, deadline);
        platform::DispatchQueue::main().async([&switcher, &scope, operation, deadline, n, sample] {
            ProvedPaste& op = *operation;
            const double elapsed = elapsedSinceLateStart(op);
            logPolishSelection("read-" + std::to_string(n + 1), expectedOf(op), sample, elapsed);
            // Authority is sampled here, after the hop back, so typing or a focus change during
            // the read counts against this sample.
            switch (op.confirmation.observe(sample, authorityOf(switcher, op, true), elapsed)) {
            case Confirmation::Verdict::ready:
                return finalMainCheck(switcher, scope, operation, deadline);
            case Confirmation::Verdict::refused:
                return refusePolishGate(switcher, op, "late selection exact proof unavailable");
            case Confirmation::Verdict::waiting:
                platform::DispatchQueue::main().asyncAfter(
                    Confirmation::lateReadInterval, [&switcher, &scope, operation, deadline, n] {
                        lateStep(switcher, scope, operation, deadline, n + 1);
                    });
                return;
            }
        });
    });
}

// Entered when the reported range differs from the expected one, which may just mean that the
// field lags behind. The range passed in is merely logged; the proof starts over with fresh reads.
PolishPasteResult startLatePath(LayoutSwitcher& switcher, PolishScope& scope, const Operation& operation,
                                const std::optional<platform::AXRange>& actual) {
    ProvedPaste& op = *operation;
    Log::write("polish/selection: late-start expected=" + rangeLabel(expectedOf(op)) + " actual=" +
               rangeLabel(actual) + " clipboardPublished=" + (op.clipboardPublished ? "true" : "false") +
               " lateSetter=not-attempted");
    op.lateStart = systemUptimeNow();
    // One deadline is fixed here for all rounds, so repeated reads can't extend the window.
    lateStep(switcher, scope, operation, op.lateStart + Confirmation::proofWindow, 0);
    return PolishPasteResult::pending;
}

} // namespace

// Must run on the main thread. The result pending means that the late route settles the operation
// later; the other results are final when they return.
PolishPasteResult pasteProvedSelection(LayoutSwitcher& switcher, PolishScope& scope,
                                       const ProvedPasteInput& input) {
    // Both counters are taken before the range is selected, so a change during the selection fails
    // the later comparisons too.
    const std::uint64_t cursorAtStart = switcher.generations().cursor();
    const std::uint64_t focusAtStart = FocusSnapshot::shared().generation();
    const std::optional<int> pid = AXText::pid(input.element);
    if (switcher.typedGen() != input.typedGenAtRequest ||
        !LayoutFieldWrites::layoutSelectionIsSameField(input.element) || !pid) {
        switcher.refuseSelectionWithoutProbe("polish target changed before selection");
        return PolishPasteResult::refusedGate;
    }
    // No lease or token exists yet, so this return has nothing to undo.
    if (selectRangeViaAX(switcher, input.element, input.location, input.length, "polish/ax", true) !=
        RangeSelect::done) {
        return PolishPasteResult::refusedNoSelection;
    }
    // Read after the selection succeeded: physical input from here on changes the epoch and
    // cancels the paste.
    const std::optional<std::int64_t> epoch = observedPhysicalInputEpoch();
    if (!epoch) {
        switcher.refuseSelectionWithoutProbe("physical input observation is unavailable");
        return PolishPasteResult::refusedGate;
    }
    // From here on the correcting flag is set, and soon a lease is held. Each exit below must
    // therefore hand over to the late route, the paste or refusePolishGate, or the switcher would
    // stay busy.
    switcher.setCorrecting(true);
    auto operation = std::make_shared<ProvedPaste>(
        ProvedPaste{.input = input,
                    .token = platform::Crypto::uuidString(),
                    .lease = {},
                    .confirmation = Confirmation({input.location, input.length}),
                    .epoch = *epoch,
                    .cursorAtStart = cursorAtStart,
                    .focusAtStart = focusAtStart,
                    .pid = *pid,
                    .appName = switcher.frontmost().frontmostAppName()});
    // Set before the first authorityOf call, which compares this token and would otherwise refuse
    // at once.
    switcher.pendingPolishSelection = operation->token;
    operation->lease = ClipboardManager::shared().beginTemporaryLease(
        platform::Desktop::current().pasteboard(), std::nullopt, std::nullopt, nullptr);
    ProvedPaste& op = *operation;
    if (!authorityOf(switcher, op, true).allTrue() ||
        !switcher.writes().layoutSelectionIsCurrent(input.element, input.sentText, input.typedGenAtRequest)) {
        refusePolishGate(switcher, op, "focus, caret or original selection changed before polish write");
        return PolishPasteResult::refusedGate;
    }
    const platform::AXRange expected = expectedOf(op);
    // An unreadable range is an empty optional, which also differs from the expected one, so it
    // leads to the late route and not to a refusal.
    if (const auto range = AXText::selectedRange(input.element); range != expected) {
        return startLatePath(switcher, scope, operation, range);
    }
    if (!publish(op)) {
        refusePolishGate(switcher, op, "clipboard changed before polish write");
        return PolishPasteResult::refusedGate;
    }
    // Publishing takes time, so authority and field are compared again before the selection is
    // trusted.
    if (!authorityOf(switcher, op, true).allTrue() ||
        !LayoutFieldWrites::layoutSelectionIsSameField(input.element)) {
        refusePolishGate(switcher, op, "polish target changed after clipboard publication");
        return PolishPasteResult::refusedGate;
    }
    // The late route can start from here with the replacement already on the pasteboard; publish
    // then returns early and does not write twice.
    if (const auto range = AXText::selectedRange(input.element); range != expected) {
        return startLatePath(switcher, scope, operation, range);
    }
    // A matching range alone could cover different text, so the sample also compares the selected
    // text and the whole value with what was sent.
    const Confirmation::Sample sample = sampleNow(op, systemUptimeNow() + Confirmation::proofWindow);
    if (!sample.isExact(expected)) {
        logPolishSelection("fast-refusal", expected, sample, 0);
        refusePolishGate(switcher, op, "exact selection changed before polish paste");
        return PolishPasteResult::refusedGate;
    }
    // The paste gets a window of its own, counted from after the sample, so a slow read does not
    // use it up.
    const double deadline = systemUptimeNow() + Confirmation::proofWindow;
    const bool field = Reader::confirmField(input.element, op.pid, deadline);
    Confirmation::Authority authority = authorityOf(switcher, op, true);
    authority.field = field;
    authority.nonsecureEditable = field;
    if (!authority.allTrue()) {
        refusePolishGate(switcher, op, "final polish field authority changed");
        return PolishPasteResult::refusedGate;
    }
    return postProvedPaste(switcher, scope, operation, deadline);
}

// Ends an operation without pasting. A settled one is left alone, so a late callback can't end the
// lease twice or show a note after a successful paste.
void refusePolishGate(LayoutSwitcher& switcher, ProvedPaste& operation, std::string_view reason) {
    if (operation.settled) {
        return;
    }
    operation.settled = true;
    Log::write("polish/gate: " + std::string(reason) + " — no paste [" + operation.appName + "]");
    ClipboardManager::shared().endTemporaryLease(operation.lease);
    // The lease belongs to this operation and is ended regardless, but the flag and the note
    // belong to whoever holds the token: a newer polish must not lose its correcting state to an
    // old refusal.
    if (switcher.pendingPolishSelection == operation.token) {
        switcher.endCorrecting();
        PolishCardController::shared().showNote(
            TableText{"polish.note.gateRefused", "Не смогла проверить выделение — правку не ставила."}, true);
    }
}

// The single place that sends Command-V, shared by both routes. Callers must have published the
// replacement and confirmed the field first.
PolishPasteResult postProvedPaste(LayoutSwitcher& switcher, PolishScope& scope, const Operation& operation,
                                  double deadline) {
    ProvedPaste& op = *operation;
    // The field facts were proved just before; the rest is sampled afresh around Command down.
    auto facts = [&switcher, &op](bool withClipboard) {
        return authorityOf(switcher, op, withClipboard).allTrue();
    };
    // The first check includes the clipboard and the deadline, the second leaves both out. The
    // lambdas refer to locals of this function, so they are valid just for the duration of the
    // call.
    const bool posted =
        SyntheticKeys::postGuardedPaste([&facts](const std::function<double()>& clock,
                                                 double until) { return facts(true) && clock() <= until; },
                                        [&facts] { return facts(false); }, deadline);
    if (!posted) {
        refusePolishGate(switcher, op, "final paste authority changed, expired or transport unavailable");
        return PolishPasteResult::refusedGate;
    }
    // Settled before the follow-up work, so authorityOf fails and refusePolishGate does nothing
    // for this operation from now on.
    op.settled = true;
    const ProvedPasteInput& in = op.input;
    scope.lastPolishOutput = in.head + in.replacement;
    Log::write("polish/ax: verified selection pasted range=" + rangeLabel(expectedOf(op)));
    PolishUnderline::show(in.element, in.location, in.sentText, in.replacement);
    if (PolishSetting::cardEdits()) {
        PolishCardController::shared().show(in.sentText, in.replacement);
    }
    PolishJournal::record(PolishJournal::Rule::ax, in.sentText, in.replacement,
                          static_cast<long>(in.location), op.pid);
    // Posting the keys returns before the application has read the pasteboard. Ending the lease at
    // once could take the replacement away too early, so it and the correcting flag are held a
    // little longer.
    platform::DispatchQueue::main().asyncAfter(leaseAfterPaste, [&switcher, operation] {
        ClipboardManager::shared().endTemporaryLease(operation->lease);
        if (switcher.pendingPolishSelection == operation->token) {
            switcher.endCorrecting();
        }
    });
    platform::DispatchQueue::main().asyncAfter(
        readBackDelays[0], [&switcher, operation] { afterPasteRead(switcher, operation, 1); });
    return PolishPasteResult::pasted;
}

// Reads the field after the paste and writes to the log what it finds. It changes neither the
// field nor the journal, so a missing confirmation undoes nothing.
void afterPasteRead(LayoutSwitcher& switcher, const Operation& operation, int n) {
    const ProvedPaste& op = *operation;
    const ProvedPasteInput& in = op.input;
    // Once the person has typed, the text at this place may have moved or changed, and a
    // comparison would prove nothing.
    if (switcher.typedGen() != in.typedGenAtRequest) {
        return;
    }
    const std::optional<std::string> value8 = AXText::readValue(in.element);
    // Accessibility ranges count UTF-16 units, so the value is converted before the location is
    // used as an index.
    const std::u16string value = value8 ? Text::toUtf16(*value8) : std::u16string();
    const std::optional<platform::AXRange> caret = AXText::selectedRange(in.element);
    std::string atCorrection = "field not readable";
    if (value8) {
        // The field may have become shorter than the location: location 50 in 30 units is clamped
        // to 30 and gives an empty excerpt, where substr would throw for 50.
        const auto from =
            static_cast<std::size_t>(std::clamp<std::int64_t>(in.location, 0, std::ssize(value)));
        atCorrection = Log::userText(Text::toUtf8(value.substr(from, readBackUnits)));
    }
    const std::string app = " [" + op.appName + "]";
    // A length of -1 marks an unreadable value and keeps it apart from an empty field, which logs
    // 0.
    Log::write("polish/gate: read " + std::to_string(n) + " after ⌘V: field " +
               std::to_string(value8 ? std::ssize(value) : -1) + " chars, caret " +
               (caret ? rangeLabel(caret) : "none") + ", at the correction " + atCorrection + app);
    const std::u16string replacement = Text::toUtf16(in.replacement);
    // The correction now stands where the old text stood, with the replacement's own length.
    if (value8 && PolishSelect::locate(replacement, value, in.location, std::ssize(replacement))) {
        Log::write("polish/gate: after ⌘V the correction confirmed by read " + std::to_string(n) + app);
        return;
    }
    // Since n counts reads from 1, it is also the index of the next delay: after read 1,
    // readBackDelays[1] schedules read 2. After the last delay the outcome is logged below.
    if (n < static_cast<int>(std::size(readBackDelays))) {
        platform::DispatchQueue::main().asyncAfter(
            readBackDelays[n], [&switcher, operation, n] { afterPasteRead(switcher, operation, n + 1); });
        return;
    }
    // The old text is looked for with its own length, not the replacement's.
    if (value8 && PolishSelect::locate(Text::toUtf16(in.sentText), value, in.location, in.length)) {
        Log::write("polish/gate: after ⌘V the tree still shows the OLD text (3 s) — not evidence in "
                   "Electron, no card" +
                   app);
    } else {
        Log::write(
            "polish/gate: after ⌘V the tree showed neither old nor new text within 3 s — outcome unknown, no "
            "card" +
            app);
    }
}

// Elapsed time comes in seconds and is logged in rounded milliseconds: 0.0426 becomes 43.
void logPolishSelection(std::string_view label, const platform::AXRange& expected,
                        const PolishSelectionConfirmation::Sample& sample, double elapsed) {
    Log::write("polish/selection: " + std::string(label) + " expected=" + rangeLabel(expected) + " actual=" +
               rangeLabel(sample.range) + " textMatch=" + (sample.selectedTextMatches ? "true" : "false") +
               " valueMatch=" + (sample.wholeValueMatches ? "true" : "false") +
               " elapsedMs=" + std::to_string(std::llround(elapsed * 1000)) + " lateSetter=not-attempted");
}

} // namespace marlet::PolishAX
