/*
 * Reads the selection or the caret's paragraph from the focused field, sends the part not yet
 * polished to the corrector, and puts the checked answer back over the same range. An
 * AXPolishRequest joins the two halves: polishViaAX fills it and moves it into the callback, and
 * applyAXPolishAnswer compares the field and the typing counter with it before changing anything.
 * Strings travel as UTF-8 while locations and lengths count UTF-16 units, so text is converted
 * before it is cut or measured. The switcher's correcting flag goes up just before the corrector
 * is asked.
 */
#include "polish/PolishAX.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishCorrectorClient.hpp"
#include "polish/PolishGestures.hpp"
#include "polish/PolishJournal.hpp"
#include "polish/PolishProvedPaste.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishTyping.hpp"
#include "polish/PolishUnderline.hpp"

#include <mutex>

namespace marlet::PolishAX {
namespace {

using platform::Text;

constexpr std::string_view axFile = "LayoutSwitcher+PolishAX";
constexpr std::int64_t placeholderCompareLimit = 200;
// Handed to the typed edit as its cap; the narrow write and the proved paste do not use it.
constexpr int typedEditCap = 200;
// Limits how much of the old and the new text the success line in the log quotes.
constexpr std::size_t axLoggedPrefix = 40;

// The flag guards the single write to `on`; after call_once returns, the value is only read.
struct KeysFirstOnce {
    std::once_flag flag;
    bool on = true;
};

// The result is always false, so a caller can log its reason and give the gesture back to its next
// route in one return statement.
bool unusable(LayoutSwitcher& switcher, std::string_view reason) {
    Log::write("polish/ax: transport unusable — " + std::string(reason) + " [" +
               switcher.frontmost().frontmostAppName() + "]");
    return false;
}

// Called here only after the narrow write or the typed edit succeeded; the branches that use the
// proved paste do not come through it.
void markCorrection(const AXPolishRequest& request, const std::string& replacement) {
    PolishUnderline::show(request.element, request.location, request.sentText, replacement);
    PolishJournal::record(PolishJournal::Rule::ax, request.sentText, replacement,
                          static_cast<long>(request.location), AXText::pid(request.element));
    if (PolishSetting::cardEdits()) {
        PolishCardController::shared().show(request.sentText, replacement);
    }
}

// A value read when the answer came, still holding the sent text at the correction range.
std::optional<std::string> unchangedValue(const AXPolishRequest& request) {
    // The field is read afresh: the value that polishViaAX saw may be out of date by the time the
    // answer arrives.
    std::optional<std::string> value = AXText::readValue(request.element);
    if (!value) {
        return std::nullopt;
    }
    const std::u16string units = Text::toUtf16(*value);
    // The length test must come first, because substr throws when the location lies past the end.
    // With location 10 and length 5 the field needs at least 15 units. Text added after the range
    // does no harm, while a changed length in front of it shifts the sent text away from its old
    // place, which the comparison is there to notice.
    if (std::ssize(units) < request.location + request.length ||
        units.substr(static_cast<std::size_t>(request.location), static_cast<std::size_t>(request.length)) !=
            Text::toUtf16(request.sentText)) {
        return std::nullopt;
    }
    return value;
}

// Joins the range and counter saved at request time with the value that unchangedValue has just
// checked, so the paste gets both the old expectations and the latest reading.
ProvedPasteInput provedPasteInput(const AXPolishRequest& request, const std::string& replacement,
                                  const std::string& valueAtAnswer) {
    return {.element = request.element,
            .location = request.location,
            .length = request.length,
            .replacement = replacement,
            .head = request.head,
            .sentText = request.sentText,
            .typedGenAtRequest = request.typedGenAtRequest,
            .valueAtAnswer = valueAtAnswer};
}

// With keys first, the proved paste is the only route: whatever it returns, the narrow write, the
// typed edit and the clipboard are not tried afterwards. Only the result without a selection ends
// the correction and shows a note here.
void pasteKeysFirst(LayoutSwitcher& switcher, PolishGestures& gestures, const ProvedPasteInput& input) {
    switch (pasteProvedSelection(switcher, gestures.scope, input)) {
    case PolishPasteResult::refusedNoSelection:
        Log::write(
            "polish/ax: selection did not set — not applying the correction, not going down the ladder");
        switcher.endCorrecting();
        PolishCardController::shared().showNote(
            TableText{"polish.note.selectionRefused",
                      "Не смогла выделить правку в этом поле — правку не ставила."},
            true);
        return;
    case PolishPasteResult::refusedGate:
        Log::write("polish/ax: gate refused — not going down the ladder, correction not applied");
        return;
    case PolishPasteResult::pasted:
        Log::write("polish/ax: manual replacement pasted without a preceding AX write");
        return;
    case PolishPasteResult::pending:
        return;
    }
}

} // namespace

bool polishKeysFirst() {
    auto& once = platform::Platform::current().shared<KeysFirstOnce>();
    std::call_once(once.flag, [&] {
        // Only the exact value "0" turns this off; an unset variable or a word such as "false"
        // leaves it on.
        once.on = platform::Environment::current().value(std::string(keysFirstVariable)) != "0";
    });
    return once.on;
}

bool polishViaAX(LayoutSwitcher& switcher, PolishGestures& gestures, bool allowClipboard) {
    // True tells the gesture that the matter is settled, so switching polishing off also keeps it
    // from trying another route.
    if (!PolishSetting::isEnabled()) {
        return true;
    }
    const std::optional<AXText::Element> element = AXText::focusedElementNoTimeout(
        AXCallSite{std::string(axFile), "polishViaAX(allowClipboard:scopeMode:)", __LINE__});
    if (!element) {
        return unusable(switcher, "AX gives no focused field");
    }
    // This test stands before readValue, so the content of a password field is not read here.
    // Returning true also ends the gesture instead of passing the field to the next route.
    if (AXText::isSecureField(*element)) {
        Log::write("polish/ax: password field - not touching");
        return true;
    }
    const std::string role = AXText::role(*element);
    if (!AXText::isEditable(*element)) {
        return unusable(switcher, "field not editable (role " + role + ")");
    }
    const std::optional<std::string> value8 = AXText::readValue(*element);
    if (!value8) {
        return unusable(switcher, "field value not readable (role " + role + ")");
    }
    const std::optional<platform::AXRange> selected = AXText::selectedRange(*element);
    if (!selected) {
        return unusable(switcher, "selection not readable (role " + role + ")");
    }
    // The selected range counts UTF-16 units, not bytes. Three Cyrillic letters are 3 units but 6
    // bytes in UTF-8, so cutting value8 directly would split the text in the wrong place.
    const std::u16string value = Text::toUtf16(*value8);
    const bool isSelection = selected->length > 0;
    PolishSelect::Range target{selected->location, selected->length};
    if (!isSelection) {
        // A field may report its placeholder as its value, and polishing that would turn the hint
        // into real text. Values above 200 units skip the extra read.
        if (std::ssize(value) <= placeholderCompareLimit) {
            const std::optional<std::string> placeholder = AXText::readPlaceholder(*element);
            if (placeholder && !placeholder->empty() && *placeholder == *value8) {
                Log::write("polish/ax: nothing to fix - the field shows only its placeholder [" +
                           switcher.frontmost().frontmostAppName() + "]");
                return true;
            }
        }
        target = paragraphRange(value, selected->location);
        // A caret on a blank line gives length 0. That counts as unusable rather than handled, so
        // the gesture goes on to its next route.
        if (target.length == 0) {
            return unusable(switcher, "paragraph around the caret is empty");
        }
    }
    // Value and selection come from two separate reads, so the range may not fit the value.
    // Without this test substr could throw or return less than was selected.
    if (target.location < 0 || target.location + target.length > std::ssize(value)) {
        return unusable(switcher, "paragraph around the caret is empty");
    }
    const std::string targetText = Text::toUtf8(
        value.substr(static_cast<std::size_t>(target.location), static_cast<std::size_t>(target.length)));
    if (Text::trimmed(std::string_view(targetText)).empty()) {
        return unusable(switcher, "paragraph is only spaces");
    }
    // Only a caret paragraph gets an identity, made of process, element hash and start; a
    // selection is passed on without one. An unknown process is recorded as -1.
    std::optional<PolishParagraphIdentity> identity;
    if (!isSelection) {
        identity = PolishParagraphIdentity{.ownerPID = AXText::pid(*element).value_or(-1),
                                           .elementHash = static_cast<std::int64_t>(element->identity()),
                                           .startUTF16 = target.location};
    }
    const PolishScope::Split split = gestures.scope.scope(targetText, isSelection, identity);
    if (Text::trimmed(std::string_view(split.text)).empty()) {
        Log::write("polish/ax: current paragraph is already polished — no-op");
        return true;
    }
    // The head stands directly before the sent text, so its length moves the start. A paragraph at
    // 100 with a head of 20 units and a text of 30 gives location 120 and length 30, and the head
    // is not overwritten.
    const std::int64_t location = target.location + static_cast<std::int64_t>(Text::utf16Length(split.head));
    const auto length = static_cast<std::int64_t>(Text::utf16Length(split.text));
    if (location + length > std::ssize(value)) {
        return unusable(switcher, "correction range is outside the field");
    }
    // Raised before the call, so that even an answer delivered within askCorrector would find it
    // set and could end it.
    switcher.setCorrecting(true);
    // A snapshot of the moment of asking. typedGen is compared again when the answer arrives, and
    // readLocation keeps the caret, which can differ from the start of the corrected range.
    AXPolishRequest request{
        .sentText = split.text,
        .context = PolishContext::make(split.text, *value8, static_cast<std::size_t>(location), switcher),
        .head = split.head,
        .typedGenAtRequest = switcher.typedGen(),
        .element = *element,
        .location = location,
        .length = length,
        .allowClipboard = allowClipboard,
        .readLocation = selected->location};
    // The closure owns the request but holds switcher and gestures by reference, so both must
    // outlive the answer. split.text is still whole here because the request took a copy of it.
    PolishCorrectorClient::askCorrector(
        split.text, [&switcher, &gestures, request = std::move(request)](std::optional<std::string> answer) {
            applyAXPolishAnswer(switcher, gestures, request, answer);
        });
    return true;
}

void applyAXPolishAnswer(LayoutSwitcher& switcher, PolishGestures& gestures, const AXPolishRequest& request,
                         const std::optional<std::string>& answer) {
    // A missing and an empty answer are treated alike: the field stays as it is, and the note
    // tells the person the corrector's state.
    if (!answer || answer->empty()) {
        switcher.endCorrecting();
        const CorrectorManager& corrector = CorrectorManager::shared();
        PolishCardController::shared().showNote(corrector.noteText(), false);
        Log::write("polish/ax: corrector unavailable (" +
                   std::string(correctorReadinessName(corrector.readiness())) + ")");
        return;
    }
    const PolishAnswerGuard::Result guarded = PolishAnswerGuard::apply(
        request.sentText, *answer, request.context, PolishAnswerGuard::wordTestsOf(switcher));
    if (guarded.trusted) {
        Log::write("polish/ax: guard OFF (polishTrustModel) — model output as is");
    } else if (guarded.rejectedWords > 0) {
        Log::write("polish/ax: FRED changed words (" + std::to_string(guarded.rejectedWords) +
                   ") — restored the author's");
    }
    const std::string& replacement = guarded.text;
    // The comparison uses the guarded text, so an answer whose changes were all turned down ends
    // here too. Head and text are stored together as the last output, which moves the polished
    // boundary past a clean paragraph. This happens before the typing check, since nothing will be
    // written.
    if (replacement == request.sentText) {
        gestures.scope.lastPolishOutput = request.head + request.sentText;
        switcher.endCorrecting();
        Log::write("polish/ax: nothing to fix - silent");
        Log::write("polish/ax: nothing to fix, boundary moved");
        return;
    }
    // Any change of the counter stops the correction, even if the person has typed their way back
    // to the same text.
    if (switcher.typedGen() != request.typedGenAtRequest) {
        switcher.endCorrecting();
        Log::write("polish/ax: typed while computing — not applying the correction");
        return;
    }
    // Covers changes that the typing counter does not show, such as an edit made by the
    // application itself.
    const std::optional<std::string> valueAtAnswer = unchangedValue(request);
    if (!valueAtAnswer) {
        switcher.endCorrecting();
        PolishCardController::shared().showNote(
            TableText{"polish.note.changed", "Текст изменился, пока его проверяли. Попробуйте ещё раз."},
            false);
        Log::write("polish/ax: text changed while computing — not applying the correction");
        return;
    }
    const ProvedPasteInput pasteInput = provedPasteInput(request, replacement, *valueAtAnswer);
    if (polishKeysFirst()) {
        pasteKeysFirst(switcher, gestures, pasteInput);
        return;
    }
    // The whole value is never written: what the person or the application added since the read
    // would be lost.
    const bool written = AXText::replaceRange(request.element, request.location, request.length, replacement,
                                              false, TextWriteOrigin::polish) ||
                         PolishTyping::typePolishEdit(
                             switcher, request.element, *valueAtAnswer, request.location, request.length,
                             request.readLocation, request.sentText, replacement, "polish/ax", typedEditCap);
    // The typed edit ran only if the narrow write returned false, because || stops at the first
    // success.
    if (written) {
        switcher.endCorrecting();
        // The unchanged head is stored with the replacement, so the remembered output covers the
        // paragraph from the start of the head and not just the corrected piece.
        gestures.scope.lastPolishOutput = request.head + replacement;
        Log::write("polish/ax: " + Log::userText(LayoutText::prefix(request.sentText, axLoggedPrefix)) +
                   " -> " + Log::userText(LayoutText::prefix(replacement, axLoggedPrefix)) + " (range " +
                   std::to_string(request.location) + "+" + std::to_string(request.length) + ")");
        markCorrection(request, replacement);
        return;
    }
    switcher.endCorrecting();
    // The last steps of the ladder. Only a paste that could not set its selection leads on to the
    // clipboard, and only if the caller allowed that; a refusal by the gate stops here.
    if (pasteProvedSelection(switcher, gestures.scope, pasteInput) == PolishPasteResult::refusedNoSelection &&
        request.allowClipboard) {
        Log::write("polish/ax: neither narrow write nor synthetic input worked — falling back to clipboard");
        gestures.polishSelection();
    }
}

} // namespace marlet::PolishAX
