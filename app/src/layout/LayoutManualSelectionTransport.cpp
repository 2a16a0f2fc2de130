/*
 * Converts text through the selection and the pasteboard when no remembered word can be used.
 * `convertSelectionOrWord` takes an existing selection directly; with a bare caret it selects the
 * previous word by a key press and lets `verifyWordSelection` check the result after a delay. Both
 * paths meet in `convertSelectionViaClipboard`, which writes the converted text under a temporary
 * clipboard lease and sends Command-V. The lease, the typing generation and the focused field are
 * checked again after each wait, because the person can type, copy or change focus meanwhile.
 * Paths that stop after the lease has begun must end it as well as the correcting state.
 */
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFlipMemory.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutManualConverter.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

// Key events are handled asynchronously by the other app, so the new selection can't be read right
// after the key is sent.
constexpr double wordSelectionCheckDelay = 0.1;
// The target app reads the pasteboard some time after Command-V arrives; ending the lease at once
// could take the converted text away before it is pasted.
constexpr double leaseEndAfterPaste = 0.3;
// Longer than the slowest regular path, 0.1 s for the check plus 0.3 s after the paste, so it does
// not cut a normal conversion short.
constexpr double selectionSafetyEnd = 0.9;

platform::Pasteboard& generalPasteboard() {
    return platform::Desktop::current().pasteboard();
}

// Only the placeholder, or nothing but white space and line breaks, before the caret.
bool nothingBeforeCaret(const LayoutClipboardSelection::FieldSnapshot& snapshot) {
    // A field whose value can't be read also counts as having nothing before the caret, so no word
    // selection is attempted in it.
    if (!snapshot.value || snapshot.value->empty() || snapshot.value == snapshot.placeholder) {
        return true;
    }
    const std::u16string units = Text::toUtf16(*snapshot.value);
    // Clamping keeps `substr` within the value even if the reported caret is negative or past the
    // end. Without a range, the whole value is examined. For two spaces, a line break and then
    // "abc", a caret at 3 leaves only white space and gives true.
    const std::size_t caret = snapshot.range
                                  ? static_cast<std::size_t>(std::clamp<std::int64_t>(
                                        snapshot.range->location, 0, static_cast<std::int64_t>(units.size())))
                                  : units.size();
    return Text::trimmed(std::u16string_view(units).substr(0, caret)).empty();
}

} // namespace

// Covers line feed through carriage return as well as the Unicode next line, line separator and
// paragraph separator. Text with any of these is not remembered as a last typed word.
bool LayoutManualConverter::containsLineBreak(std::string_view text) {
    for (char32_t c : Text::codePoints(text)) {
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) {
            return true;
        }
    }
    return false;
}

// Refusals that need no clipboard come first, so a secure, read-only or terminal field never
// causes a lease or a key press.
void LayoutManualConverter::convertSelectionOrWord() {
    parts_.typing.setLastCorrection(std::nullopt);
    Log::write("layout: double Shift → manual converter");
    parts_.correction.setCorrecting(true);
    std::optional<AXText::Element> element =
        AXText::focusedElement(AXCallSite{"LayoutSwitcher+Manual", "manualConvert()", __LINE__});
    if (!element || AXText::isSecureField(*element) || !AXText::isEditable(*element)) {
        parts_.correction.refuseSelectionWithoutProbe("no editable AX field");
        return;
    }
    if (AXText::isTerminalTextArea(*element) || parts_.frontmost.frontmostIsTerminal()) {
        parts_.correction.refuseSelectionWithoutProbe(
            "terminal paste appends instead of replacing a selection");
        return;
    }
    // Taken before the selection is read, so typing during or after the read shows up as a
    // different generation in the later checks.
    const std::int64_t typedAt = parts_.generations.typed();
    const LayoutClipboardSelection::Read read = LayoutClipboardSelection::readSelectedText(*element);
    using ReadKind = LayoutClipboardSelection::Read::Kind;
    // Stops before the word selection key is sent: with only white space behind the caret, there
    // is no word for it to pick up.
    if (read.kind == ReadKind::empty &&
        nothingBeforeCaret(LayoutClipboardSelection::fieldSnapshot(*element))) {
        parts_.correction.logAndEndCorrecting(
            "layout: double Shift - nothing to convert, no text before the caret");
        return;
    }
    if (read.kind == ReadKind::unavailable) {
        parts_.correction.refuseSelectionWithoutProbe("selection is unreadable");
        return;
    }
    ClipboardManager& manager = ClipboardManager::shared();
    const TemporaryClipboardLease::Token lease =
        manager.beginTemporaryLease(generalPasteboard(), std::nullopt, std::nullopt, nullptr);
    // The selection is the person's own here, so no `collapse` is passed and it stays selected if
    // the conversion gives up.
    if (read.kind == ReadKind::selected) {
        convertSelectionViaClipboard(read.text, lease, [this, element = *element, text = read.text, typedAt] {
            return parts_.writes.layoutSelectionIsCurrent(element, text, typedAt);
        });
    } else {
        // Last check before the first visible effect. If the field, the typing or the clipboard
        // has moved on, the key would select a word in the wrong place.
        if (!LayoutFieldWrites::layoutSelectionIsSameField(*element) ||
            parts_.generations.typed() != typedAt || !manager.isLeaseUntouched(lease)) {
            manager.endTemporaryLease(lease);
            parts_.correction.refuseSelectionWithoutProbe("field or clipboard changed before word selection");
            return;
        }
        // Shift-Option-Left extends the selection back to the start of the previous word, which is
        // the macOS text binding for these keys.
        parts_.writes.sendKey(platform::KeyCode::leftArrow,
                              platform::EventFlags::shift | platform::EventFlags::option);
        platform::DispatchQueue::main().asyncAfter(
            wordSelectionCheckDelay,
            [this, alive = std::weak_ptr<const int>(lifetime_), lease, typedAt, element = *element] {
                if (!alive.expired()) {
                    verifyWordSelection(lease, typedAt, element);
                }
            });
    }
    // Backstop for both branches: whatever became of the delayed steps, the lease and the
    // correcting state are ended after this time.
    platform::DispatchQueue::main().asyncAfter(selectionSafetyEnd,
                                               [this, alive = std::weak_ptr<const int>(lifetime_), lease] {
                                                   if (!alive.expired()) {
                                                       ClipboardManager::shared().endTemporaryLease(lease);
                                                       parts_.correction.endCorrecting();
                                                   }
                                               });
}

// Runs after the delay and trusts nothing from before it: the selection is read anew, and that
// fresh text is what gets converted and compared later.
void LayoutManualConverter::verifyWordSelection(const TemporaryClipboardLease::Token& lease,
                                                std::int64_t typedAt, const platform::AXElement& element) {
    ClipboardManager& manager = ClipboardManager::shared();
    const LayoutClipboardSelection::Read read = LayoutClipboardSelection::readSelectedText(element);
    const bool selected = read.kind == LayoutClipboardSelection::Read::Kind::selected;
    // The word this transport selected goes back to a caret after it when nothing is pasted, as
    // long as nothing else moved meanwhile.
    auto collapse = [this, alive = std::weak_ptr<const int>(lifetime_), element, text = read.text, typedAt] {
        // The arrow is sent only while the same text is still selected, because Right moves a
        // plain caret one place instead of closing a selection.
        if (!alive.expired() && parts_.writes.layoutSelectionIsCurrent(element, text, typedAt)) {
            parts_.writes.sendKey(platform::KeyCode::rightArrow, 0);
            Log::write(
                "layout: double Shift - the word selected for the conversion is let go, caret after it");
        }
    };
    // Beyond the three conditions checked before the key was sent, there must now be selected
    // text. An empty read means the key selected nothing that could be converted.
    if (!manager.isLeaseUntouched(lease) || parts_.generations.typed() != typedAt ||
        !LayoutFieldWrites::layoutSelectionIsSameField(element) || !selected) {
        manager.endTemporaryLease(lease);
        parts_.correction.refuseSelectionWithoutProbe("word selection could not be verified");
        if (selected) {
            collapse();
        }
        return;
    }
    convertSelectionViaClipboard(
        read.text, lease,
        [this, element, text = read.text, typedAt] {
            return parts_.writes.layoutSelectionIsCurrent(element, text, typedAt);
        },
        collapse);
}

// Mirrors the checks of `runManualConversion`, with the selection in place of the erased
// characters: Command-V replaces whatever is selected. `isCurrent` tells whether the selection is
// still the expected one.
void LayoutManualConverter::convertSelectionViaClipboard(const std::string& selected,
                                                         const TemporaryClipboardLease::Token& lease,
                                                         std::function<bool()> isCurrent,
                                                         std::function<void()> collapse) {
    ClipboardManager& manager = ClipboardManager::shared();
    // The lease may have ended before this step; without it the pasteboard must not be written, so
    // only the correcting state is closed.
    if (!manager.hasActiveLease(lease)) {
        parts_.correction.endCorrecting();
        return;
    }
    // Captures by reference, which works because it is called only inside this function and never
    // stored. `collapse` is empty for the person's own selection.
    auto giveUp = [&](const std::string& line) {
        manager.endTemporaryLease(lease);
        parts_.correction.endCorrecting();
        Log::write(line);
        if (collapse) {
            collapse();
        }
    };
    const std::string converted = convertManualText(selected);
    if (converted == selected) {
        giveUp("layout: manual conversion — no changes " + Log::userText(selected));
        return;
    }
    const std::optional<std::string> current = parts_.keyTruth.currentSourceID();
    const std::optional<std::string> target =
        current ? manualTargetSourceID(converted, current) : std::nullopt;
    if (!target) {
        giveUp("layout: manual conversion cancelled — input source changed outside the exact profile");
        return;
    }
    const ManualInputDecisionV1 decision =
        parts_.correction.decideManualDoubleShift(converted, target, false);
    if (!manualDecisionAllows(decision, converted)) {
        giveUp("layout: manual conversion blocked: " + Text::joined(decision.reasonCodes(), ","));
        return;
    }
    // The order matters: the selection is confirmed first, so a stale one leaves the pasteboard
    // alone, and the lease is checked again after the write, so a copy made by someone else in
    // between is not pasted. The change count is read after the write, to identify the pasteboard
    // state holding the converted text.
    const bool written = isCurrent() && manager.writeUnderLease(lease, [&converted] {
        platform::Pasteboard& pasteboard = generalPasteboard();
        pasteboard.clearContents();
        const bool set = pasteboard.setString(converted);
        return TemporaryPasteboardWrite{pasteboard.changeCount(), set};
    }) && manager.isLeaseUntouched(lease);
    if (!written) {
        manager.endTemporaryLease(lease);
        parts_.correction.refuseSelectionWithoutProbe("selection or clipboard changed before conversion");
        if (collapse) {
            collapse();
        }
        return;
    }
    SyntheticKeys::sendCommandV();
    // Remembers a short, single-line result so that the next double Shift can flip it from memory.
    // The last flag marks it as coming from a selection, which makes `manualOwnRecord` compare it
    // with the text before the caret. At 200 characters it is still kept, at 201 it is not.
    if (!converted.empty() && LayoutText::characterCount(converted) <= selectionMemoryLimit &&
        !containsLineBreak(converted)) {
        parts_.typing.setLastTypedWord(LayoutSwitcherRecords::TypedWord{
            converted, "", parts_.frontmost.cachedFrontmostAppName(), true, true});
    }
    // Recorded as soon as the paste key is sent, since this route gets no delivery callback like
    // the one in `runManualConversion`.
    noteManualConversion(selected, converted, decision,
                         parts_.flipMemory.revertedConversion(selected, now()));
    platform::DispatchQueue::main().asyncAfter(leaseEndAfterPaste,
                                               [this, alive = std::weak_ptr<const int>(lifetime_), lease] {
                                                   if (!alive.expired()) {
                                                       ClipboardManager::shared().endTemporaryLease(lease);
                                                       parts_.correction.endCorrecting();
                                                   }
                                               });
}

} // namespace marlet
