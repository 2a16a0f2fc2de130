/*
 * Carries a polish gesture through to the replaced text. The accessibility and typed-line routes
 * are tried first, and the clipboard route runs only when both decline. That route reads or makes
 * a selection, borrows the clipboard under a lease, asks the corrector, passes the answer through
 * the word guard and pastes. The answer comes later on the main queue, so the lease, the typing
 * counter and the selection are tested again before the paste. A path that gives up must end the
 * correcting state, and the lease once there is one, or the next gesture is ignored.
 */
#include "polish/PolishGestures.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "dictation/EngineIdle.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutEmptyScope.hpp"
#include "layout/LayoutText.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishAX.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishCorrectorClient.hpp"
#include "polish/PolishJournal.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishTypedLine.hpp"

namespace marlet {
namespace {

using platform::Text;
using ReadKind = LayoutClipboardSelection::Read::Kind;

constexpr std::string_view gestureFile = "LayoutSwitcher+Polish";
constexpr std::size_t loggedPrefix = 40;

// The platform's shared store is asked for a type without passing arguments, while the gestures
// need their switcher, so this wrapper supplies it.
struct SharedPolishGestures {
    PolishGestures gestures{LayoutSwitcher::shared()};
};

platform::Pasteboard& polishPasteboard() {
    return platform::Desktop::current().pasteboard();
}

// Without a range the location and length passed are 0, and the flag after them says that the
// caret is unknown, so 0 is not taken for a caret at the start.
bool paragraphAtCaretIsEmpty(const LayoutClipboardSelection::FieldSnapshot& snapshot) {
    return LayoutEmptyScope::paragraphIsEmpty(snapshot.value, snapshot.range ? snapshot.range->location : 0,
                                              snapshot.range ? snapshot.range->length : 0,
                                              !snapshot.range.has_value(), snapshot.placeholder);
}

} // namespace

PolishGestures::PolishGestures(LayoutSwitcher& switcher) : switcher_(switcher) {}

PolishGestures& PolishGestures::shared() {
    return platform::Platform::current().shared<SharedPolishGestures>().gestures;
}

// The hooks hold a bare `this`, so this object must live as long as the switcher can call them.
LayoutSwitcher::PolishHooks PolishGestures::hooks(std::function<bool()> dictationCaptureActive) {
    return {.dictationCaptureActive = std::move(dictationCaptureActive),
            .tapped = [this] { noteTap(); },
            .gesture = [this] { polishGesture(); }};
}

// Raises a released corrector at the tap, ahead of any request. With polish off, a tap must not
// start it.
void PolishGestures::noteTap() {
    if (!PolishSetting::isEnabled()) {
        return;
    }
    EngineIdle::touchOtherWork();
    CorrectorManager::shared().raiseIfReleased();
}

void PolishGestures::polishGesture() {
    if (!PolishSetting::isEnabled()) {
        Log::write("polish: gesture arrived, but polish is off in Settings — doing nothing");
        // Goes to present because showNote returns early while the setting is off, which is just
        // what this note reports. present requires the main thread, so the gesture must arrive
        // there.
        PolishCardController::shared().present(
            TableText{"polish.note.off", "Исправление текста выключено — включите его в Настройках."},
            offNoteLifetime);
        return;
    }
    if (switcher_.isCorrecting) {
        return;
    }
    // The first route that returns true ends the gesture, so the typed-line route is not tried
    // after the accessibility one has taken it.
    if (PolishAX::polishViaAX(switcher_, *this, true) || PolishTypedLine::polishTypedLine(switcher_)) {
        return;
    }
    Log::write("polish: AX transport unusable — going through the clipboard");
    polishSelection();
}

// Works on the selection, or on the paragraph at the caret when nothing is selected. Once the
// correcting state is set, each way out has to end it again.
void PolishGestures::polishSelection() {
    if (!PolishSetting::isEnabled() || switcher_.isCorrecting) {
        return;
    }
    switcher_.setCorrecting(true);
    Log::write("polish: double Option → polish");
    const std::optional<AXText::Element> element =
        AXText::focusedElement(AXCallSite{std::string(gestureFile), "polishSelection(scopeMode:)", __LINE__});
    if (!element) {
        AXText::logFocusRefusal("selected-polish",
                                platform::Desktop::current().workspace().frontmostApplication());
        switcher_.refuseSelectionWithoutProbe("polish has no replaceable AX field");
        return;
    }
    // Tested before anything is read: a password must not be sent to the corrector, and in a
    // terminal a paste would not replace the selected text.
    if (AXText::isSecureField(*element) || !AXText::isEditable(*element) ||
        AXText::isTerminalTextArea(*element) || switcher_.frontmost().frontmostIsTerminal()) {
        switcher_.refuseSelectionWithoutProbe("polish has no replaceable AX field");
        return;
    }
    // Taken before the read, so that a key typed during the read shows up in the later selection
    // checks.
    const std::int64_t typedAt = switcher_.typedGen();
    LayoutClipboardSelection::Read read = LayoutClipboardSelection::readSelectedText(*element);
    bool ownSelection = true;
    // Unreadable and empty are different results: an unreadable selection is refused, because
    // selecting the paragraph could replace a selection the person made, while an empty one leads
    // to the paragraph.
    if (read.kind == ReadKind::unavailable) {
        switcher_.refuseSelectionWithoutProbe("polish selection is unreadable");
        return;
    }
    if (read.kind == ReadKind::empty) {
        if (paragraphAtCaretIsEmpty(LayoutClipboardSelection::fieldSnapshot(*element))) {
            switcher_.logAndEndCorrecting("polish: nothing to fix - the paragraph at the caret is empty");
            return;
        }
        // The focus may have moved while the paragraph was being selected, so the field is
        // compared before it is read again. The default Read stands for failure here and must not
        // have the kind `selected`.
        const bool selected =
            PolishAX::polishSelectParagraphViaAX(switcher_) == PolishAX::ParagraphSelect::done &&
            LayoutFieldWrites::layoutSelectionIsSameField(*element);
        read = selected ? LayoutClipboardSelection::readSelectedText(*element)
                        : LayoutClipboardSelection::Read{};
        if (read.kind != ReadKind::selected) {
            switcher_.refuseSelectionWithoutProbe("polish paragraph selection is unreadable");
            return;
        }
        // Tells the scope that the program made this selection, not the person.
        ownSelection = false;
    }
    if (!switcher_.writes().layoutSelectionIsCurrent(*element, read.text, typedAt)) {
        switcher_.refuseSelectionWithoutProbe("polish selection changed before model request");
        return;
    }
    const TemporaryClipboardLease::Token lease = ClipboardManager::shared().beginTemporaryLease(
        polishPasteboard(), std::nullopt, std::nullopt, nullptr);
    // sendStep returns before the answer is there, so the watchdog is armed while the request is
    // still pending. Once the watchdog has ended the lease, a late answer fails the lease test and
    // is dropped. It also fires after a normal finish, so ending a lease twice must be harmless.
    sendStep(*element, read.text, ownSelection, lease, typedAt);
    // Whatever happened meanwhile, the pasteboard comes back and the correcting state ends.
    platform::DispatchQueue::main().asyncAfter(watchdogSeconds,
                                               [this, lease] { endLeaseAndCorrecting(lease); });
}

void PolishGestures::sendStep(const platform::AXElement& element, const std::string& target,
                              bool ownSelection, const TemporaryClipboardLease::Token& lease,
                              std::int64_t typedAt) {
    if (!ClipboardManager::shared().hasActiveLease(lease)) {
        switcher_.endCorrecting();
        return;
    }
    // Only `text` is sent, while `head` stays as it is and is put back before the paste. If
    // "Привет. как дела" splits into "Привет. " and "как дела", the context is made for offset 8,
    // the head's length in UTF-16 units.
    const PolishScope::Split split = scope.scope(target, ownSelection, std::nullopt);
    if (Text::trimmed(std::string_view(split.text)).empty()) {
        endLeaseAndCorrecting(lease);
        Log::write("polish: nothing to correct (nothing new)");
        return;
    }
    // The request outlives this call, so the closure keeps its own copies of the field, the whole
    // selected text and the typing counter. The check covers the whole selection, head included,
    // because that is what the paste replaces.
    Request request{.sentText = split.text,
                    .context =
                        PolishContext::make(split.text, target, Text::utf16Length(split.head), switcher_),
                    .head = split.head,
                    .typedGenAtRequest = switcher_.typedGen(),
                    .verifySelection =
                        [this, element, target, typedAt] {
                            return switcher_.writes().layoutSelectionIsCurrent(element, target, typedAt);
                        },
                    .lease = lease};
    PolishCorrectorClient::askCorrector(
        split.text, [this, request = std::move(request)](std::optional<std::string> answer) {
            applyCorrectorAnswer(request, std::move(answer));
        });
}

// Runs on the main queue, possibly seconds after the request. The clipboard is not written until
// the typing and selection checks have passed, so an earlier return leaves the field's text as it
// was.
void PolishGestures::applyCorrectorAnswer(const Request& request, std::optional<std::string> answer) {
    ClipboardManager& clipboard = ClipboardManager::shared();
    if (!clipboard.hasActiveLease(request.lease)) {
        switcher_.endCorrecting();
        return;
    }
    // An empty answer is treated as no answer, since pasting it would delete the sent text.
    if (!answer || answer->empty()) {
        endLeaseAndCorrecting(request.lease);
        const CorrectorManager& corrector = CorrectorManager::shared();
        PolishCardController::shared().showNote(corrector.noteText(), false);
        Log::write("polish: corrector unavailable (" +
                   std::string(correctorReadinessName(corrector.readiness())) + ")");
        return;
    }
    const PolishAnswerGuard::Result guarded = PolishAnswerGuard::apply(
        request.sentText, *answer, request.context, PolishAnswerGuard::wordTestsOf(switcher_));
    if (guarded.trusted) {
        Log::write("polish: word guard OFF (polishTrustModel) — the model output goes into the text whole");
    } else if (guarded.rejectedWords > 0) {
        Log::write("polish: FRED changed words (" + std::to_string(guarded.rejectedWords) +
                   ") — restored the author's" +
                   (guarded.applied ? "" : ", rejected the correction entirely"));
    }
    const std::string& replacement = guarded.text;
    // The guarded text is compared, not the raw answer, so a fully rejected correction ends here
    // like text that needed none. Both are remembered as polished output. This comes before the
    // typing test because nothing will be pasted.
    if (replacement == request.sentText) {
        scope.lastPolishOutput = request.head + request.sentText;
        endLeaseAndCorrecting(request.lease);
        Log::write("polish: nothing to fix - staying silent");
        Log::write(guarded.applied ? "polish: new text already clean, boundary moved"
                                   : "polish: correction rejected by the word guard, boundary moved");
        return;
    }
    if (switcher_.typedGen() != request.typedGenAtRequest) {
        endLeaseAndCorrecting(request.lease);
        Log::write(
            "polish: typed while computing — paste cancelled (it would have overwritten the typed text)");
        return;
    }
    // The paste replaces the whole selection, so the unsent head must be in it: "Привет. " and
    // "Как дела" go in as one string.
    const std::string fullText = request.head + replacement;
    // The order matters: the selection is confirmed before the clipboard is touched, and the lease
    // is tested after the write in case another program has changed the clipboard since. The
    // change count is read after the string is set, so it describes this write.
    const bool written = request.verifySelection() && clipboard.writeUnderLease(request.lease, [&fullText] {
        platform::Pasteboard& pasteboard = polishPasteboard();
        pasteboard.clearContents();
        const bool set = pasteboard.setString(fullText);
        return TemporaryPasteboardWrite{pasteboard.changeCount(), set};
    }) && clipboard.isLeaseUntouched(request.lease);
    if (!written) {
        clipboard.endTemporaryLease(request.lease);
        switcher_.refuseSelectionWithoutProbe("selection or clipboard changed while polishing");
        return;
    }
    // The key press is only posted here, and the application reads the clipboard later. That is
    // why the lease is held for a while after the paste: ending it at once could paste the
    // person's old clipboard.
    SyntheticKeys::sendCommandV();
    scope.lastPolishOutput = fullText;
    PolishJournal::record(PolishJournal::Rule::buffer, request.sentText, replacement, 0,
                          switcher_.frontmost().frontmostPID());
    // The card has its own switch on top of the polish setting, and show still applies its own
    // rules. It gets the sent part only, without the head.
    if (PolishSetting::cardEdits()) {
        PolishCardController::shared().show(request.sentText, replacement);
    }
    Log::write("polish: " + Log::userText(LayoutText::prefix(request.sentText, loggedPrefix)) + " -> " +
               Log::userText(LayoutText::prefix(replacement, loggedPrefix)) + " (boundary remembered)");
    platform::DispatchQueue::main().asyncAfter(
        leaseAfterPaste, [this, lease = request.lease] { endLeaseAndCorrecting(lease); });
}

// Ends both together, so that the clipboard is given back whenever the gesture is over. The
// watchdog, the delayed end after a paste and most early exits come through here.
void PolishGestures::endLeaseAndCorrecting(const TemporaryClipboardLease::Token& lease) {
    ClipboardManager::shared().endTemporaryLease(lease);
    switcher_.endCorrecting();
}

} // namespace marlet
