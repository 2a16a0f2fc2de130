/*
 * Types a text straight into the focused field, without the clipboard, and for a dictation first
 * settles whether a leading space belongs before it. deliverDirectly reads the target and either
 * types at once or waits for an asynchronous read of the front application's editor. That read's
 * callback checks secure input again, reads the focus anew and chooses which snapshot decides the
 * space. Both ways end in typeDirectly, which types, logs the time and schedules an audit.
 * completion gets false when the write is refused and true once typeText has returned.
 */
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "delivery/DictationEditorSearch.hpp"
#include "delivery/DictationLeadingSpace.hpp"
#include "delivery/Paste.hpp"
#include "input/SecureInput.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::Paste {

namespace {

using DeliveryRepair::FieldSnapshot;

// The threshold itself counts as slow: 500 ms gets the plain log line, 501 ms the longer one.
constexpr std::int64_t slowTypingMs = 501;

// The snapshot is read from the element, so it is empty whenever the element is.
struct TargetRead {
    std::optional<platform::AXElement> element;
    std::optional<FieldSnapshot> snapshot;
};

TargetRead readTarget() {
    // With a correction sink set no accessibility query is made. The empty result also keeps
    // deliverDirectly from asking for an editor read.
    if (LayoutSwitcher::shared().correctionSink) {
        return {};
    }
    TargetRead read;
    read.element = AXText::focusedElementNoTimeout({"Marlet/Paste", "typeDirectly", 0});
    if (read.element) {
        // Set before the snapshot is read, so that the read's requests to this element run under
        // the timeout.
        platform::Desktop::current().accessibility().setMessagingTimeout(*read.element,
                                                                         AXText::focusedElementTimeout);
        read.snapshot = FieldSnapshot::read(*read.element);
    }
    return read;
}

std::string typingLine(std::size_t characters, std::int64_t ms) {
    std::string line = "paste: typed " + std::to_string(characters) + " chars directly (no clipboard) in " +
                       std::to_string(ms) + " ms";
    if (ms >= slowTypingMs) {
        // The divisor is at least 1, so an empty text cannot divide by zero. The division drops
        // the fraction: 1000 ms for 3 characters logs 333 ms per char.
        const auto perCharacter = ms / std::max<std::int64_t>(static_cast<std::int64_t>(characters), 1);
        line += " — SLOW, that is " + std::to_string(perCharacter) + " ms per char";
    }
    return line;
}

// Runs after a delay in which the focus and the secure-input state may have changed, so neither is
// taken over from the first read.
void continueAfterEditorRead(const TargetRead& first, const DictationLeadingSpace::EditorRead& editorRead,
                             TextWriteOrigin origin, std::string text, Check canPaste,
                             Completion completion) {
    if (SecureInput::writeVerdict() != SecureInput::WriteVerdict::allow) {
        Log::write("dictation/lead-space editor read: outcome=" + editorRead.outcome +
                   " ms=" + std::to_string(editorRead.ms) +
                   "; insertion cancelled by the secure-input verdict at the delayed send");
        completion(false);
        return;
    }
    TargetRead again = readTarget();
    // Two missing elements do not count as unchanged focus; both reads must have found one.
    const bool focusUnchanged = again.element && first.element && *again.element == *first.element;
    auto choice = DictationLeadingSpace::choose(again.snapshot, editorRead, focusUnchanged);
    Log::write("dictation/lead-space editor read: outcome=" + editorRead.outcome + " nodes=" +
               std::to_string(editorRead.nodes) + " editors=" + std::to_string(editorRead.editors) +
               " readAttempts=" + std::to_string(editorRead.readAttempts) + " batchRetries=" +
               std::to_string(editorRead.batchRetries) + " ms=" + std::to_string(editorRead.ms) +
               " decided-by=" + std::string(DictationLeadingSpace::rawValue(choice.decider)));
    // The fresh snapshot is the audit's baseline, while the chosen one decides only the leading
    // space. They can differ when the window's editor decides.
    typeDirectly(again.element, again.snapshot, choice.snapshot,
                 choice.decider == DictationLeadingSpace::Decider::windowEditor, origin, std::move(text),
                 std::move(canPaste), std::move(completion));
}

} // namespace

void deliverDirectly(std::string text, TextWriteOrigin origin, Check canPaste, Completion completion) {
    TargetRead first = readTarget();
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    if (origin == TextWriteOrigin::dictation && !ComposeStage::isActive() && first.element && front) {
        const platform::AXElement element = *first.element;
        // The two accessibility checks are passed as callables, so needsEditorRead can settle the
        // matter from the first character without running them.
        const bool searchWindow = DictationLeadingSpace::needsEditorRead(
            DictationLeadingSpace::firstCharacter(text), [&] { return AXText::isEditable(element); },
            [&] { return AXText::isSecureField(element); });
        if (searchWindow) {
            // The text and both callbacks are moved into the closure, so the function must return
            // right after this call and not fall through to the direct typing below.
            DictationLeadingSpace::requestEditorRead(
                front->pid, [first, origin, text = std::move(text), canPaste = std::move(canPaste),
                             completion = std::move(completion)](DictationLeadingSpace::EditorRead read) {
                    continueAfterEditorRead(first, read, origin, text, canPaste, completion);
                });
            return;
        }
    }
    typeDirectly(first.element, first.snapshot, first.snapshot, false, origin, std::move(text),
                 std::move(canPaste), std::move(completion));
}

void typeDirectly(std::optional<platform::AXElement> element, std::optional<FieldSnapshot> targetSnapshot,
                  std::optional<FieldSnapshot> decidingSnapshot, bool byWindowEditor, TextWriteOrigin origin,
                  std::string text, Check canPaste, Completion completion) {
    const std::string app = frontAppName();
    if (origin == TextWriteOrigin::dictation) {
        // Both log calls take the text before spacing. From the next assignment on, the typing,
        // the character count and the audit all use the spaced text.
        DictationLeadingSpace::logShadow(decidingSnapshot, DictationLeadingSpace::firstCharacter(text),
                                         "direct", app, byWindowEditor);
        DictationLeadingSpace::logInsert(decidingSnapshot, text, "direct", app);
        text = DictationLeadingSpace::spaced(text, decidingSnapshot);
    }
    const double start = platform::Clock::active().uptime();
    // Asked right before typing, after the slower reads. An empty canPaste counts as permission.
    if (canPaste && !canPaste()) {
        completion(false);
        return;
    }
    auto& switcher = LayoutSwitcher::shared();
    std::optional<TextWriteTraceToken> trace = switcher.typeText(text, origin, false);
    const auto ms = static_cast<std::int64_t>((platform::Clock::active().uptime() - start) * 1000);
    Log::write(typingLine(platform::Text::graphemeCount(text), ms));
    // Compares against the field as it was before typing, hence targetSnapshot and not a new read.
    // The completion below does not wait for the audit's outcome.
    switcher.deliveryAudit().scheduleDeliveryAudit(text, app, trace, targetSnapshot, element, 0, directAuditDelay);
    completion(true);
}

} // namespace marlet::Paste
