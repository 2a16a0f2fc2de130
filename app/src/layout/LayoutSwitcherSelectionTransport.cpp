/*
 * Converts the selected text, or the word before the caret when nothing is selected, by pasting
 * the converted text over it. `convertSelectionOrWord` checks the field and takes a temporary
 * clipboard lease; without a selection it selects the word by keystroke and leaves
 * `verifyWordSelection` to read it back. Both routes meet in `convertSelectionViaClipboard`, which
 * decides, writes the clipboard and pastes. The count of typed keys taken at the start travels
 * along, so typing in the meantime stops the conversion. The lease and the correcting lock outlive
 * the first call and are ended by later steps.
 */
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

constexpr double wordSelectionCheckDelay = 0.1;
constexpr double leaseEndAfterPaste = 0.3;
// Counted from the first step. The word route nominally needs 0.1 s for the check and 0.3 s after
// the paste, 0.4 s together, so this end comes well after it.
constexpr double selectionSafetyEnd = 0.9;

platform::Pasteboard& generalPasteboard() {
    return platform::Desktop::current().pasteboard();
}

// Only the placeholder, or nothing but white space and line breaks, before the caret.
bool nothingBeforeCaret(const LayoutClipboardSelection::FieldSnapshot& snapshot) {
    // A value that cannot be read also counts as nothing before the caret.
    if (!snapshot.value || snapshot.value->empty() || snapshot.value == snapshot.placeholder) {
        return true;
    }
    const std::u16string units = Text::toUtf16(*snapshot.value);
    // The location is used as an index into UTF-16 units, hence the conversion above, and is
    // clamped because it may lie outside the text. With two spaces and "hi", location 2 leaves
    // only spaces and gives true, while location 3 includes the "h" and gives false. Without a
    // range the whole text is examined.
    const std::size_t caret = snapshot.range
                                  ? static_cast<std::size_t>(std::clamp<std::int64_t>(
                                        snapshot.range->location, 0, static_cast<std::int64_t>(units.size())))
                                  : units.size();
    return Text::trimmed(std::u16string_view(units).substr(0, caret)).empty();
}

} // namespace

bool LayoutSwitcher::containsLineBreak(std::string_view text) {
    for (char32_t c : Text::codePoints(text)) {
        // Compared by code point, because the last three take more than one byte in UTF-8 and a
        // byte-wise search would miss them.
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) {
            return true;
        }
    }
    return false;
}

void LayoutSwitcher::convertSelectionOrWord() {
    typing_.setLastCorrection(std::nullopt);
    Log::write("layout: double Shift → manual converter");
    correction_.setCorrecting(true);
    std::optional<AXText::Element> element =
        AXText::focusedElement(AXCallSite{"LayoutSwitcher+Manual", "manualConvert()", __LINE__});
    // Secure fields are turned away before their text is read or the clipboard is touched.
    if (!element || AXText::isSecureField(*element) || !AXText::isEditable(*element)) {
        correction_.refuseSelectionWithoutProbe("no editable AX field");
        return;
    }
    if (AXText::isTerminalTextArea(*element) || frontmost_.frontmostIsTerminal()) {
        correction_.refuseSelectionWithoutProbe("terminal paste appends instead of replacing a selection");
        return;
    }
    // Taken before the selection is read, so a key typed during or after the reading makes the
    // later comparisons fail.
    const std::int64_t typedAt = generations_.typed();
    const LayoutClipboardSelection::Read read = LayoutClipboardSelection::readSelectedText(*element);
    using ReadKind = LayoutClipboardSelection::Read::Kind;
    if (read.kind == ReadKind::empty &&
        nothingBeforeCaret(LayoutClipboardSelection::fieldSnapshot(*element))) {
        correction_.logAndEndCorrecting(
            "layout: double Shift - nothing to convert, no text before the caret");
        return;
    }
    // Not treated as an empty selection: the word route would then send its keystroke into a field
    // whose selection is unknown.
    if (read.kind == ReadKind::unavailable) {
        correction_.refuseSelectionWithoutProbe("selection is unreadable");
        return;
    }
    ClipboardManager& manager = ClipboardManager::shared();
    // The lease begins after the refusals above, so none of them has one to end.
    const TemporaryClipboardLease::Token lease =
        manager.beginTemporaryLease(generalPasteboard(), std::nullopt, std::nullopt, nullptr);
    // No `collapse` is passed on this route: the selection was there before the command and stays
    // if nothing is pasted.
    if (read.kind == ReadKind::selected) {
        convertSelectionViaClipboard(read.text, lease, [this, element = *element, text = read.text, typedAt] {
            return writes_.layoutSelectionIsCurrent(element, text, typedAt);
        });
    } else {
        // Checked right before the keystroke, which would otherwise land in another field or
        // extend from a caret that has moved.
        if (!LayoutFieldWrites::layoutSelectionIsSameField(*element) || generations_.typed() != typedAt ||
            !manager.isLeaseUntouched(lease)) {
            manager.endTemporaryLease(lease);
            correction_.refuseSelectionWithoutProbe("field or clipboard changed before word selection");
            return;
        }
        // Shift with Option and the left arrow extends the selection from the caret back over one
        // word.
        writes_.sendKey(platform::KeyCode::leftArrow,
                        platform::EventFlags::shift | platform::EventFlags::option);
        // The field handles the keystroke in its own time, so the selection is read back only
        // after a pause.
        platform::DispatchQueue::main().asyncAfter(
            wordSelectionCheckDelay, [this, alive = lifetime(), lease, typedAt, element = *element] {
                if (!alive.expired()) {
                    verifyWordSelection(lease, typedAt, element);
                }
            });
    }
    // Covers routes that stop without reaching their own end. It is not cancelled by a normal
    // finish, so ending the same lease and correction a second time has to stay harmless.
    platform::DispatchQueue::main().asyncAfter(selectionSafetyEnd, [this, alive = lifetime(), lease] {
        if (!alive.expired()) {
            ClipboardManager::shared().endTemporaryLease(lease);
            correction_.endCorrecting();
        }
    });
}

void LayoutSwitcher::verifyWordSelection(const TemporaryClipboardLease::Token& lease, std::int64_t typedAt,
                                         const platform::AXElement& element) {
    ClipboardManager& manager = ClipboardManager::shared();
    const LayoutClipboardSelection::Read read = LayoutClipboardSelection::readSelectedText(element);
    const bool selected = read.kind == LayoutClipboardSelection::Read::Kind::selected;
    // The word this transport selected goes back to a caret after it when nothing is pasted, as
    // long as nothing else moved meanwhile.
    auto collapse = [this, alive = lifetime(), element, text = read.text, typedAt] {
        if (!alive.expired() && writes_.layoutSelectionIsCurrent(element, text, typedAt)) {
            writes_.sendKey(platform::KeyCode::rightArrow, 0);
            Log::write(
                "layout: double Shift - the word selected for the conversion is let go, caret after it");
        }
    };
    // All four must hold: the clipboard is as the lease left it, nothing was typed, the field is
    // the same, and the keystroke did select something.
    if (!manager.isLeaseUntouched(lease) || generations_.typed() != typedAt ||
        !LayoutFieldWrites::layoutSelectionIsSameField(element) || !selected) {
        manager.endTemporaryLease(lease);
        correction_.refuseSelectionWithoutProbe("word selection could not be verified");
        if (selected) {
            collapse();
        }
        return;
    }
    convertSelectionViaClipboard(
        read.text, lease,
        [this, element, text = read.text, typedAt] {
            return writes_.layoutSelectionIsCurrent(element, text, typedAt);
        },
        collapse);
}

void LayoutSwitcher::convertSelectionViaClipboard(const std::string& selected,
                                                  const TemporaryClipboardLease::Token& lease,
                                                  std::function<bool()> isCurrent,
                                                  std::function<void()> collapse) {
    ClipboardManager& manager = ClipboardManager::shared();
    // The delayed end may have closed the lease before this step came, and without it the
    // clipboard must not be written.
    if (!manager.hasActiveLease(lease)) {
        correction_.endCorrecting();
        return;
    }
    // Captures the locals by reference, so it may only be called within this function and must not
    // be stored or queued.
    auto giveUp = [&](const std::string& line) {
        manager.endTemporaryLease(lease);
        correction_.endCorrecting();
        Log::write(line);
        if (collapse) {
            collapse();
        }
    };
    const std::string converted = convertManualText(selected);
    // Text that the conversion leaves alone is not pasted, so the field gets no needless edit.
    if (converted == selected) {
        giveUp("layout: manual conversion — no changes " + Log::userText(selected));
        return;
    }
    const std::optional<std::string> current = keyTruth_.currentSourceID();
    const std::optional<std::string> target =
        current ? manualTargetSourceID(converted, current) : std::nullopt;
    if (!target) {
        giveUp("layout: manual conversion cancelled — input source changed outside the exact profile");
        return;
    }
    const ManualInputDecisionV1 decision = correction_.decideManualDoubleShift(converted, target, false);
    if (!manualDecisionAllows(decision, converted)) {
        giveUp("layout: manual conversion blocked: " + Text::joined(decision.reasonCodes(), ","));
        return;
    }
    // The order matters: a stale selection stops the chain before the clipboard is written, and
    // the last test catches another writer that came right after. The change count is read after
    // both the clear and the set, so the lease learns the state that includes them.
    const bool written = isCurrent() && manager.writeUnderLease(lease, [&converted] {
        platform::Pasteboard& pasteboard = generalPasteboard();
        pasteboard.clearContents();
        const bool set = pasteboard.setString(converted);
        return TemporaryPasteboardWrite{pasteboard.changeCount(), set};
    }) && manager.isLeaseUntouched(lease);
    if (!written) {
        manager.endTemporaryLease(lease);
        correction_.refuseSelectionWithoutProbe("selection or clipboard changed before conversion");
        if (collapse) {
            collapse();
        }
        return;
    }
    SyntheticKeys::sendCommandV();
    // Only a short, single-line result is remembered as the last typed word, with an empty tail
    // and marked as coming from a selection.
    if (!converted.empty() && LayoutText::characterCount(converted) <= selectionMemoryLimit &&
        !containsLineBreak(converted)) {
        typing_.setLastTypedWord(TypedWord{converted, "", frontmost_.cachedFrontmostAppName(), true, true});
    }
    noteManualConversion(selected, converted, decision, revertedConversion(selected, now()));
    // The paste is only a queued keystroke at this point. Ending the lease at once could take it
    // away before the field has read the converted text.
    platform::DispatchQueue::main().asyncAfter(leaseEndAfterPaste, [this, alive = lifetime(), lease] {
        if (!alive.expired()) {
            ClipboardManager::shared().endTemporaryLease(lease);
            correction_.endCorrecting();
        }
    });
}

} // namespace marlet
