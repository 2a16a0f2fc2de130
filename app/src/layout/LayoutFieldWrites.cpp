/*
 * Writes text into the focused field by one of three routes: synthetic key events, a direct
 * accessibility replacement, or a paste through a function set from outside. The replacing call
 * tries accessibility first where key delivery to the frontmost app is unreliable, then uses keys
 * or the paste as its caller asked. Typing runs, Backspace runs and pastes go to the compose stage
 * while one is active. The paste hands over its check, erase and completion as closures that may
 * run after the call has returned, so they share a snapshot of the typing and caret counters, the
 * process and the field, and compare it with the present before anything is erased.
 */
#include "layout/LayoutFieldWrites.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "keyexit/SyntheticKeyChord.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "keyexit/UnicodeKeyPackets.hpp"
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFieldDiagnostics.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdio>
#include <memory>

namespace marlet {
namespace {

constexpr std::string_view selectionFile = "Marlet/LayoutSwitcher+ClipboardSelection";

// Matches exactly one character, so a boundary such as "\r\n" or a newline with a space is not a
// line break here and gets typed as text.
bool isLineBreak(const std::string& boundary) {
    return boundary == "\n" || boundary == "\r";
}

std::optional<std::int32_t> typingTargetPid() {
    return platform::Desktop::current().workspace().frontmostPid();
}

// Posts the events in order; answers how many were posted (none while a test captures them).
std::size_t postedCount(const std::vector<platform::Event>& events) {
    std::size_t posted = 0;
    for (const platform::Event& event : events) {
        // An event that fails to post does not end the loop: the later ones still go out, and the
        // lower count tells the caller that delivery was partial.
        posted += SyntheticKeys::postEvent(event) ? 1 : 0;
    }
    return posted;
}

// Closes a trace with the number of events, not characters: two characters typed as a down and an
// up each end as "posted-events-4".
void endPostedTrace(const TextWriteTraceToken& trace, std::size_t posted) {
    TextWriteTrace::end(
        trace, [posted] { return "posted-events-" + std::to_string(posted); }, false);
}

// What the field looked like when the paste was asked for, and why its gate refused, if it did.
struct AtomicPasteSnapshot {
    std::int64_t typedGen = 0;
    std::uint64_t cursor = 0;
    std::optional<std::int32_t> pid;
    // Empty when no focused element was found or the paste began on the compose stage; the gate
    // then has no field to compare.
    std::optional<platform::AXElement> element;
    std::optional<DeliveryRepair::FieldSnapshot> field;
    // Set by the gate and read by the finishing step, which is why both hold the same snapshot. It
    // stays empty when no named check failed, for example when no pasteboard route is set.
    std::optional<std::string> refusal;
};

std::optional<std::int32_t> frontmostProcess() {
    return platform::Desktop::current().workspace().frontmostPid();
}

} // namespace

// All three collaborators are kept by reference, so they must outlive this object.
LayoutFieldWrites::LayoutFieldWrites(LayoutGenerations& generations, LayoutFrontmostApp& frontmost,
                                     const LayoutFieldDiagnostics& diagnostics)
    : generations_(generations), frontmost_(frontmost), diagnostics_(diagnostics) {}

// The text rides on key code 0 as attached UTF-16 characters, on the key-up as well as the
// key-down. For "ab" without packets the result is four events: a down, a up, b down, b up.
std::vector<platform::Event> LayoutFieldWrites::keyEventsForText(std::string_view text, bool asPackets) {
    std::vector<platform::Event> events;
    const auto pieces = asPackets ? UnicodeKeyPackets::packets(text) : platform::Text::graphemes(text);
    for (const std::string& piece : pieces) {
        for (bool down : {true, false}) {
            platform::Event event =
                SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState, 0, down, 0);
            event.setCharacters(platform::Text::toUtf16(piece));
            events.push_back(std::move(event));
        }
    }
    return events;
}

bool LayoutFieldWrites::postTyping(std::string_view text, TextWriteOrigin origin, bool asPackets,
                                   std::optional<TextWriteTraceToken>* trace) {
    if (text.empty()) {
        return true;
    }
    // Stamped before the stage is looked up, so writes to the stage count too. An empty text
    // returns earlier and leaves no stamp.
    generations_.noteWrite(LayoutClock::now());
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->typeKeys(text, origin.rawValue());
        return true;
    }
    TextWriteTraceToken token =
        TextWriteTrace::begin(text, TextWriteRoute::directUnicode, origin, 0, typingTargetPid());
    const std::vector<platform::Event> events = keyEventsForText(text, asPackets);
    const std::size_t posted = postedCount(events);
    endPostedTrace(token, posted);
    if (trace) {
        *trace = token;
    }
    // True only when nothing was lost: three characters make six events, and five posted ones
    // already answer false, though part of the text may be in the field.
    return posted == events.size();
}

std::optional<TextWriteTraceToken> LayoutFieldWrites::typeText(std::string_view text, TextWriteOrigin origin,
                                                               bool asPackets) {
    std::optional<TextWriteTraceToken> trace;
    postTyping(text, origin, asPackets, &trace);
    return trace;
}

void LayoutFieldWrites::sendKey(std::uint16_t keyCode, std::uint64_t flags) {
    // Room for the longest result: "0x", sixteen hex digits and the terminator take 19 bytes.
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(flags));
    Log::write("send-key kc=" + std::to_string(keyCode) + " flags=" + hex);
    std::optional<TextWriteTraceToken> trace;
    // Only a bare Return is traced, since it writes a line break into the text. Other keys, and
    // Return with modifiers, are posted without a trace.
    if (keyCode == platform::KeyCode::returnKey && flags == 0) {
        trace = TextWriteTrace::begin("\n", TextWriteRoute::keyEvent, TextWriteOrigin::layout, 0,
                                      typingTargetPid());
    }
    std::vector<platform::Event> events;
    for (const SyntheticKeyStep& step : SyntheticKeyChord::steps(keyCode, flags)) {
        events.push_back(SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState,
                                                  step.keyCode, step.keyDown, step.flags));
    }
    const std::size_t posted = postedCount(events);
    if (trace) {
        endPostedTrace(*trace, posted);
    }
}

bool LayoutFieldWrites::eraseRun(std::int64_t count, TextWriteOrigin origin) {
    if (count <= 0) {
        return true;
    }
    generations_.noteWrite(LayoutClock::now());
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->erase(count, origin.rawValue());
        return true;
    }
    TextWriteTraceToken trace =
        TextWriteTrace::begin("", TextWriteRoute::backspace, origin, count, typingTargetPid());
    // Must stay ahead of the posting below, so that the probe is asked before any Backspace of
    // this run has gone out.
    diagnostics_.probeFieldBeforeErase(count);
    std::vector<platform::Event> events;
    for (std::int64_t i = 0; i < count; ++i) {
        for (bool down : {true, false}) {
            events.push_back(SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState,
                                                      platform::KeyCode::deleteKey, down, 0));
        }
    }
    const std::size_t posted = postedCount(events);
    endPostedTrace(trace, posted);
    // For a count of 3 this needs all six events, a down and an up per Backspace.
    return posted == events.size();
}

void LayoutFieldWrites::eraseBackward(std::int64_t count, TextWriteOrigin origin) {
    eraseRun(count, origin);
}

void LayoutFieldWrites::retypeBoundary(const std::string& boundary) {
    if (isLineBreak(boundary)) {
        sendKey(platform::KeyCode::returnKey, 0);
    } else {
        typeText(boundary);
    }
}

// Reads the value and the caret, turns the count of characters into a UTF-16 range ending at the
// caret, and replaces that range in one write. Every doubt about the field answers false before
// the write, so the caller can pick another route.
bool LayoutFieldWrites::deliverViaAX(std::int64_t erasing, std::string_view typing) {
    generations_.noteWrite(LayoutClock::now());
    // On the compose stage the focused element is the stage's, and the reads and the write below
    // reach its virtual field.
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        if (!stage || !stage->hasField()) {
            return false;
        }
    }
    std::optional<AXText::Element> element = AXText::focusedElementNoTimeout(
        AXCallSite{"LayoutSwitcher+IO", "deliverViaAX(erasing:typing:)", __LINE__});
    if (!element) {
        return false;
    }
    std::optional<std::string> value = AXText::readValue(*element);
    if (!value) {
        return false;
    }
    std::optional<platform::AXRange> range = AXText::selectedRange(*element);
    const std::u16string units = platform::Text::toUtf16(*value);
    // Needs a collapsed caret inside the value just read. A character takes at least one UTF-16
    // unit, so a caret at unit 2 can't have 3 characters before it; the exact count follows below.
    if (!range || range->length != 0 || range->location < erasing ||
        static_cast<std::int64_t>(units.size()) < range->location) {
        return false;
    }
    // The erased characters are user-perceived ones; the range is in UTF-16 units.
    const std::vector<std::size_t> bounds = platform::Text::graphemeBoundaries(
        std::u16string_view(units).substr(0, static_cast<std::size_t>(range->location)));
    // The boundaries include both ends of the text before the caret, so there is one more of them
    // than there are characters.
    if (static_cast<std::int64_t>(bounds.size()) - 1 < erasing) {
        return false;
    }
    // With "hi😀" and the caret at unit 4, the boundaries are 0, 1, 2, 4. Erasing 1 picks index 2,
    // so the range starts at 2 and is 2 units long, which removes the emoji whole and not half of
    // its surrogate pair.
    const auto start =
        static_cast<std::int64_t>(bounds[bounds.size() - 1 - static_cast<std::size_t>(erasing)]);
    if (!AXText::replaceRange(*element, start, range->location - start, typing, true,
                              TextWriteOrigin::layout)) {
        return false;
    }
    Log::write("layout/ax: correction written straight into the field (erased " + std::to_string(erasing) +
               ", wrote " + Log::userText(typing) + ", " + frontmost_.frontmostAppName() + ")");
    return true;
}

LayoutFieldWrites::ReplaceRoute
LayoutFieldWrites::replaceText(std::int64_t count, std::string_view text, bool viaKeys,
                               std::function<void(bool, ReplaceRoute)> completion) {
    // Serves only the routes that end before this call returns, because it holds the completion by
    // reference.
    auto finish = [&completion](bool delivered, ReplaceRoute route) {
        if (completion) {
            completion(delivered, route);
        }
        return route;
    };
    if (frontmost_.isFrontmostDeliveryUnreliable()) {
        if (deliverViaAX(count, text)) {
            return finish(true, ReplaceRoute::accessibility);
        }
        // Falling through to keys or paste relies on a false answer meaning that the field was
        // left as it was; otherwise the same characters would be erased twice.
        frontmost_.dropAfterAXWriteFailure();
    }
    if (viaKeys) {
        const bool erased = eraseRun(count, TextWriteOrigin::layout);
        const bool typed = postTyping(text, TextWriteOrigin::layout, false, nullptr);
        // A key that was not posted (a test capture takes them all) did not reach the field.
        return finish(erased && typed, ReplaceRoute::keystrokes);
    }
    // The completion is moved into the paste's own closure, since it may be called after this
    // function has returned. The route returned below therefore says only which way was chosen;
    // whether the text arrived is told by the completion.
    pasteAtomically(
        std::string(text), count, TextWriteOrigin::layoutUndo, [] { return true; },
        [completion = std::move(completion)](bool delivered) {
            if (completion) {
                completion(delivered, ReplaceRoute::paste);
            }
        });
    return ReplaceRoute::paste;
}

void LayoutFieldWrites::pasteAtomically(std::string text, std::int64_t erasing, TextWriteOrigin origin,
                                        std::function<bool()> shouldCommit,
                                        std::function<void(bool)> completion) {
    // Taken now and compared when the gate runs. It is shared because the closures can outlive
    // this call and the gate leaves its refusal there for the finishing step.
    auto snapshot = std::make_shared<AtomicPasteSnapshot>();
    snapshot->typedGen = generations_.typed();
    snapshot->cursor = generations_.cursor();
    if (!ComposeStage::isActive()) {
        snapshot->pid = frontmostProcess();
        snapshot->element = AXText::focusedElement(AXCallSite{
            "LayoutSwitcher+IO", "pasteAtomically(_:erasing:origin:shouldCommit:completion:)", __LINE__});
        if (snapshot->element) {
            snapshot->field = DeliveryRepair::FieldSnapshot::read(*snapshot->element);
        }
    }
    // The closures hold a plain `this`, so each tests this pointer before touching a member. It
    // expires when the object is destroyed.
    std::weak_ptr<const int> alive = lifetime_;
    // Asked once, at the moment of writing; the first failing check names the refusal.
    auto gate = [this, alive, snapshot, shouldCommit = std::move(shouldCommit)]() -> bool {
        auto refuse = [&snapshot](std::string reason) {
            snapshot->refusal = std::move(reason);
            return false;
        };
        if (alive.expired()) {
            return false;
        }
        // The counters come first: a key typed or a caret moved since the snapshot means that the
        // characters counted for erasing may no longer be the ones before the caret.
        if (generations_.typed() != snapshot->typedGen) {
            return refuse("typed");
        }
        if (generations_.cursor() != snapshot->cursor) {
            return refuse("caret-moved");
        }
        if (shouldCommit && !shouldCommit()) {
            return refuse("caller");
        }
        if (ComposeStage::isActive()) {
            return true;
        }
        const std::optional<std::int32_t> pid = frontmostProcess();
        if (!snapshot->pid || !pid || *pid != *snapshot->pid) {
            return refuse("app-changed");
        }
        if (!snapshot->element) {
            return true;
        }
        if (!layoutSelectionIsSameField(*snapshot->element)) {
            return refuse("field-changed");
        }
        // A field that could not be read at the start is accepted on the checks above. One that
        // was readable then must still be readable and equal, or the paste is refused.
        if (!snapshot->field) {
            return true;
        }
        std::optional<DeliveryRepair::FieldSnapshot> now =
            DeliveryRepair::FieldSnapshot::read(*snapshot->element);
        return now && *now == *snapshot->field ? true : refuse("field-reads-different");
    };
    auto erase = [this, alive, erasing, origin] {
        if (!alive.expired()) {
            // The Backspace run stamps only when its count is above zero, so this stamp covers a
            // paste that erases nothing.
            generations_.noteWrite(LayoutClock::now());
            eraseRun(erasing, origin);
        }
    };
    auto finish = [this, alive, snapshot, erasing, origin,
                   completion = std::move(completion)](bool delivered) {
        if (!delivered && !alive.expired() && !ComposeStage::isActive()) {
            Log::write("layout/paste: refused before erasing, text left as it was (gate=" +
                       snapshot->refusal.value_or("clipboard") +
                       ", origin=" + std::string(origin.rawValue()) + ", erase=" + std::to_string(erasing) +
                       ", app=" + frontmost_.frontmostAppName() + ")");
        }
        if (completion) {
            completion(delivered);
        }
    };
    // On the stage the whole delivery happens within this call: gate, erase, insert, completion.
    // No process or field was captured for it, and the gate stops after the counters and the
    // caller's own check.
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        if (!stage || !gate()) {
            finish(false);
            return;
        }
        generations_.noteWrite(LayoutClock::now());
        if (erasing > 0) {
            stage->erase(erasing, origin.rawValue());
        }
        stage->insertText(text, origin.rawValue());
        finish(true);
        return;
    }
    // With no text to paste the pasteboard is left out: the same gate decides, then only the
    // Backspaces are sent.
    if (text.empty()) {
        if (!gate()) {
            finish(false);
            return;
        }
        erase();
        finish(true);
        return;
    }
    if (!clipboardPaste_) {
        finish(false);
        return;
    }
    clipboardPaste_(std::move(text), origin,
                    ClipboardPasteSteps{std::move(gate), std::move(erase), std::move(finish)});
}

bool LayoutFieldWrites::layoutSelectionIsSameField(const platform::AXElement& element) {
    std::optional<AXText::Element> focused = AXText::focusedElement(
        AXCallSite{std::string(selectionFile), "layoutSelectionIsSameField(_:)", __LINE__});
    return focused && *focused == element;
}

// Stricter than comparing elements: the focus must also be editable and not a secure field, and
// this is settled before its selected text is read. The typing counter is compared with `typedAt`
// so that a key pressed since then is taken into account in the match.
bool LayoutFieldWrites::layoutSelectionIsCurrent(const platform::AXElement& element,
                                                 const std::string& expected, std::int64_t typedAt) const {
    std::optional<AXText::Element> focused = AXText::focusedElement(
        AXCallSite{std::string(selectionFile), "layoutSelectionIsCurrent(_:text:typedAt:)", __LINE__});
    if (!focused || !(*focused == element) || AXText::isSecureField(*focused) ||
        !AXText::isEditable(*focused)) {
        return false;
    }
    return LayoutClipboardSelection::matchesTyped(expected,
                                                  LayoutClipboardSelection::readSelectedText(*focused), true,
                                                  typedAt == generations_.typed());
}

} // namespace marlet
