/*
 * Routes a double Shift to one of two conversions and carries out the one that works from
 * remembered typing. `handleDoubleShift` tries the other takers, then the input source check, then
 * a record from `manualOwnRecord`, and falls back to `convertSelectionOrWord` when there is no
 * record. A record goes through `runManualConversion`, which picks converted text, target source
 * and decision before an asynchronous paste, and `finishOwnWordReplacement` updates the typing
 * memory only once that paste has been delivered. Both routes share `convertManualText`,
 * `manualTargetSourceID` and `noteManualConversion`. The correcting state is raised before either
 * route starts, so an exit that pastes nothing has to bring it down or hand over to a refusal.
 */
#include "layout/LayoutManualConverter.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutExceptionCardController.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFlipMemory.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

// The correcting state outlives a delivered paste by this long, so its own keys are not taken for
// the person's.
constexpr double manualCorrectingTail = 0.3;

// Marks where `convertManualText` cuts its input. Separators are copied through as they are, so
// spacing and line structure survive a conversion of several words.
bool isManualSeparator(std::string_view character) {
    return character == " " || character == "\n" || character == "\t" || character == "\r";
}

std::optional<AXText::Element> manualFocusedElement(const char* function, int line) {
    return AXText::focusedElement(AXCallSite{"LayoutSwitcher+Manual", function, line});
}

std::string joinedReasons(const ManualInputDecisionV1& decision) {
    return Text::joined(decision.reasonCodes(), ",");
}

} // namespace

// The order of the checks is the priority of the takers. Nothing in the typing memory or the
// correcting state is touched until the source check has passed, so a gesture taken or skipped
// earlier leaves no trace there.
void LayoutManualConverter::handleDoubleShift() {
    if (takers_.manualConvertSink) {
        takers_.manualConvertSink();
        return;
    }
    // The callback may be empty, and calling an empty `std::function` throws, hence the test
    // before the call. A false answer lets the gesture go on to the converter.
    if (takers_.ownField && takers_.ownField()) {
        return;
    }
    // A missing source ID counts as unsupported. The same ID is read again in
    // `runManualConversion` and once more at commit, because it can change between these points.
    const std::optional<std::string> current = parts_.keyTruth.currentSourceID();
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(current) ||
        parts_.frontmost.frontmostIsRemoteDesktop()) {
        Log::write("layout: double Shift skipped — input source outside profile " +
                   std::string(manualProfileID) + " or remote desktop");
        return;
    }
    // With the buffer setting off, or with no usable record, control falls through to the
    // selection route without having changed any state here.
    if (LayoutRules::manualFromBuffer()) {
        if (std::optional<ManualOwnRecord> record =
                manualOwnRecord(LayoutRules::manualLiveWord(), LayoutRules::manualEditMode())) {
            parts_.typing.setLastCorrection(std::nullopt);
            // Used for the log line alone. A record in the middle of a word comes from the live
            // buffer, so it is not reported as a selection even if the last typed word was one.
            const bool selection = !record->inWord && parts_.typing.lastTypedWord() &&
                                   parts_.typing.lastTypedWord()->fromSelection;
            Log::write(std::string("layout: double Shift → manual converter (") +
                       (selection ? "selection" : "word") + " from layer memory)");
            parts_.correction.setCorrecting(true);
            runManualConversion(*record, LayoutRules::manualAudit());
            return;
        }
    }
    convertSelectionOrWord();
}

// Picks what can be flipped from memory: the word still being typed first, then the last finished
// word with its tail. It runs twice per conversion, once to start it and again inside
// `shouldCommit`, where the result must equal the first one. Its answer therefore has to depend on
// current state only.
std::optional<LayoutManualConverter::ManualOwnRecord> LayoutManualConverter::manualOwnRecord(bool liveWord,
                                                                                             bool editMode) {
    // A word held by the live flip is eligible only when `liveWord` permits it. An empty buffer
    // leads straight to the last typed word.
    const bool liveEligible = !parts_.typing.buf().empty() && (liveWord || !parts_.live.holdsWord());
    // A buffer with a clean start is accepted without looking at the field. Otherwise edit mode
    // must be on and the field must not show that the buffer is just the end of a longer word.
    if (liveEligible && (parts_.typing.bufStart() == LayoutSwitcherRecords::BufStart::clean ||
                         (editMode && ourTextIsWholeWordOnScreen(static_cast<std::int64_t>(
                                          LayoutText::characterCount(parts_.typing.buf())))))) {
        return ManualOwnRecord{parts_.typing.buf(), "", parts_.frontmost.frontmostAppName(), true};
    }
    if (!parts_.typing.lastTypedWord()) {
        return std::nullopt;
    }
    const LayoutSwitcherRecords::TypedWord& word = *parts_.typing.lastTypedWord();
    const bool qualifies =
        word.startedClean || (editMode && ourTextIsWholeWordOnScreen(static_cast<std::int64_t>(
                                              LayoutText::characterCount(word.shown + word.tail))));
    // A word that came from a selection gets a stricter test than typed words: the text before the
    // caret must match it exactly, since no run of keystrokes vouches for its position.
    if (!qualifies || (word.fromSelection && !fieldEndsAtCaret(word.shown))) {
        return std::nullopt;
    }
    // The word is dropped only when both app names are known and differ. If either is missing, the
    // record stands.
    if (word.app) {
        if (std::optional<std::string> front = parts_.frontmost.cachedFrontmostAppName();
            front && *front != *word.app) {
            return std::nullopt;
        }
    }
    return ManualOwnRecord{word.shown, word.tail, word.app, false};
}

// Looks for evidence against the remembered text being a whole word, and answers true when the
// field can't be read, is a terminal, or has a selection. Only a secure field, an impossible caret
// position or a non-space character before the word gives false.
bool LayoutManualConverter::ourTextIsWholeWordOnScreen(std::int64_t chars) const {
    std::optional<AXText::Element> element =
        manualFocusedElement("ourTextIsWholeWordOnScreen(chars:)", __LINE__);
    if (!element) {
        return true;
    }
    if (AXText::isSecureField(*element)) {
        return false;
    }
    if (AXText::isTerminalTextArea(*element)) {
        return true;
    }
    std::optional<std::string> value = AXText::readValue(*element);
    std::optional<platform::AXRange> range = AXText::selectedRange(*element);
    if (!value || !range || range->length != 0) {
        return true;
    }
    const std::u16string units = Text::toUtf16(*value);
    const std::int64_t caret = range->location;
    // The caret must have room for the word before it and must lie inside the value. This also
    // keeps the index below within bounds.
    if (caret < chars || static_cast<std::int64_t>(units.size()) < caret) {
        return false;
    }
    if (chars == caret) {
        return true;
    }
    // The unit just before the word decides. In "foo bar" with the caret at 7, `chars` 3 looks at
    // index 3, a space, and gives true; `chars` 2 looks at index 4, the "b", and gives false.
    const char16_t before = units[static_cast<std::size_t>(caret - chars - 1)];
    // Half of a surrogate pair is not a code point that can be tested for white space, so it is
    // accepted as a boundary.
    if (before >= 0xD800 && before <= 0xDFFF) {
        return true;
    }
    return Text::isWhitespace(static_cast<char32_t>(before));
}

// Demands positive proof, unlike `ourTextIsWholeWordOnScreen`: an unreadable field, a terminal or
// an existing selection gives false here. Lengths and caret are both in UTF-16 units, so for "say
// hello" with the caret at 9 and the text "hello", the five units from index 4 are compared.
bool LayoutManualConverter::fieldEndsAtCaret(std::string_view text) const {
    std::optional<AXText::Element> element = manualFocusedElement("fieldEndsAtCaret(with:)", __LINE__);
    if (!element || AXText::isSecureField(*element) || AXText::isTerminalTextArea(*element)) {
        return false;
    }
    std::optional<std::string> value = AXText::readValue(*element);
    std::optional<platform::AXRange> range = AXText::selectedRange(*element);
    if (!value || !range || range->length != 0) {
        return false;
    }
    const std::u16string units = Text::toUtf16(*value);
    const std::u16string expected = Text::toUtf16(text);
    const auto length = static_cast<std::int64_t>(expected.size());
    const std::int64_t caret = range->location;
    if (caret < length || static_cast<std::int64_t>(units.size()) < caret) {
        return false;
    }
    return std::u16string_view(units).substr(static_cast<std::size_t>(caret - length), expected.size()) ==
           expected;
}

// Converts word by word, so each word is judged by its own language and one text can hold words
// going in opposite directions. If both words of "ghbdtn vbh" are taken as "en" with target "ru",
// the result is "привет мир". A word with no recognised language or no conversion is kept, so
// callers detect "nothing to do" by comparing the result with the input.
std::string LayoutManualConverter::convertManualText(std::string_view text) const {
    std::string result;
    std::string chunk;
    auto flush = [&] {
        if (chunk.empty()) {
            return;
        }
        std::optional<std::string> converted;
        if (std::optional<std::string> language = parts_.tests.languageOfWord(chunk)) {
            // When the packs name no target, the pair is Russian and English: "ru" goes to "en",
            // and every other language goes to "ru".
            const std::string target = LayoutLanguagePacks::conversionTarget(*language, parts_.packs)
                                           .value_or(*language == "ru" ? "en" : "ru");
            converted = LayoutMaps::convert(chunk, *language, target);
        }
        result += converted.value_or(chunk);
        chunk.clear();
    };
    for (const std::string& character : LayoutText::characters(text)) {
        if (isManualSeparator(character)) {
            flush();
            result += character;
        } else {
            chunk += character;
        }
    }
    // The last word has no separator after it, so it is still waiting in `chunk`.
    flush();
    return result;
}

// Names a language only if letters of exactly one alphabet occur. "привет" gives "ru", while
// "abвг" has both and "123" has neither, so the two flags are equal and the answer is empty. "ё"
// is tested apart because its code point lies outside the а–я range.
std::optional<std::string> LayoutManualConverter::alphabetLanguage(std::string_view text) {
    bool russian = false;
    bool english = false;
    for (char32_t c : Text::codePoints(LayoutText::lowercased(text))) {
        russian = russian || (c >= U'а' && c <= U'я') || c == U'ё';
        english = english || (c >= U'a' && c <= U'z');
    }
    if (russian == english) {
        return std::nullopt;
    }
    return russian ? "ru" : "en";
}

// Chooses the source that fits the converted text, so that typing can go on in its language. The
// pack's verdict on the words comes first, then the bare alphabet, and last the counterpart of the
// current source. A language without a source in the profile falls through to the next step.
std::optional<std::string>
LayoutManualConverter::manualTargetSourceID(std::string_view converted,
                                            const std::optional<std::string>& current) const {
    if (std::optional<std::string> language = LayoutLanguagePacks::languageOfWord(converted, parts_.packs)) {
        if (std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(*language)) {
            return source;
        }
    }
    if (std::optional<std::string> language = alphabetLanguage(converted)) {
        if (std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(*language)) {
            return source;
        }
    }
    return ManualInputSourceProfileV1::otherSourceID(current);
}

bool LayoutManualConverter::manualDecisionAllows(const ManualInputDecisionV1& decision,
                                                 std::string_view converted) {
    const ManualInputTextActionV1& action = decision.textAction();
    // Comparing the replacement with `converted` ties the decision to this very text; a decision
    // of the right kind for another string is refused.
    return action.kind == ManualInputTextActionV1::Kind::replaceSelection &&
           action.replacement == converted && action.cause == ManualInputTextCauseV1::manualLayout;
}

// Settles everything that can fail before a key is sent, then hands the write to
// `pasteAtomically`. What the completion needs is captured by value, because it outlives this
// call.
void LayoutManualConverter::runManualConversion(const ManualOwnRecord& record, bool audit) {
    // The live flip state is read before the paste, since `finishOwnWordReplacement` needs to know
    // how the word stood at the moment of the gesture.
    const bool liveFlipped = record.inWord && parts_.live.flippedWord();
    const std::optional<std::string> liveConversionID = parts_.live.conversionID();
    const std::string converted = convertManualText(record.text);
    if (converted == record.text) {
        parts_.correction.endCorrecting();
        Log::write("layout: manual conversion — no changes " + Log::userText(record.text));
        return;
    }
    const std::optional<std::string> current = parts_.keyTruth.currentSourceID();
    const std::optional<std::string> target =
        current ? manualTargetSourceID(converted, current) : std::nullopt;
    if (!target) {
        parts_.correction.endCorrecting();
        Log::write("layout: manual conversion cancelled — input source changed outside the exact profile");
        return;
    }
    const ManualInputDecisionV1 decision =
        parts_.correction.decideManualDoubleShift(converted, target, false);
    if (!manualDecisionAllows(decision, converted)) {
        parts_.correction.endCorrecting();
        Log::write("layout: manual conversion blocked: " + joinedReasons(decision));
        return;
    }
    // The snapshot has to be taken before the paste; afterwards the field no longer shows what the
    // audit compares against.
    std::optional<FieldBeforeWrite> captured =
        audit ? LayoutDeliveryAudit::undoFieldBeforeWrite() : std::nullopt;
    const std::int64_t typedAt = parts_.generations.typed();
    // Counts characters rather than bytes, and includes the tail because it stands between the
    // word and the caret. For "ghbdtn" with a one-space tail, 7 characters are erased and "привет
    // " is pasted.
    const auto erasing = static_cast<std::int64_t>(LayoutText::characterCount(record.text + record.tail));
    // Asked again at commit time. The weak pointer is tested first because `this` may be gone by
    // then; after that, a changed input source or any difference in the record's text, tail, app
    // or `inWord` stops the write.
    auto shouldCommit = [this, alive = std::weak_ptr<const int>(lifetime_), current, record] {
        return !alive.expired() && parts_.keyTruth.currentSourceID() == current &&
               manualOwnRecord(LayoutRules::manualLiveWord(), LayoutRules::manualEditMode()) == record;
    };
    parts_.writes.pasteAtomically(
        converted + record.tail, erasing, TextWriteOrigin::layoutManual, std::move(shouldCommit),
        [this, alive = std::weak_ptr<const int>(lifetime_), record, converted, decision, liveFlipped,
         liveConversionID, captured = std::move(captured), typedAt](bool delivered) {
            if (!alive.expired()) {
                finishOwnWordReplacement(delivered, record, converted, decision, liveFlipped,
                                         liveConversionID, captured, typedAt);
            }
        });
}

// Brings the typing memory in line with what is now in the field, then records the conversion. On
// failure the memory keeps the old word, which matches a field that was not rewritten.
void LayoutManualConverter::finishOwnWordReplacement(bool delivered, const ManualOwnRecord& record,
                                                     const std::string& converted,
                                                     const ManualInputDecisionV1& decision, bool liveFlipped,
                                                     const std::optional<std::string>& liveConversionID,
                                                     const std::optional<FieldBeforeWrite>& captured,
                                                     std::int64_t typedAt) {
    if (!delivered) {
        parts_.correction.refuseSelectionWithoutProbe(
            "clipboard or target changed before own-word replacement");
        return;
    }
    const auto erased = static_cast<std::int64_t>(LayoutText::characterCount(record.text + record.tail));
    if (LayoutRules::manualAudit()) {
        parts_.deliveryAudit.auditGestureDelivery(captured, erased, converted + record.tail, typedAt);
    }
    if (record.inWord) {
        // The buffer takes the converted text, so further typing extends what is on screen and
        // another double Shift starts from it. The veto and the lowercased prefix are set along
        // with it for the same word.
        parts_.typing.setBuf(converted);
        parts_.live.vetoRetypeByHand();
        parts_.typing.setUndoneWordPrefix(LayoutText::lowercased(converted));
    } else {
        // Read before the word is overwritten below. Keeping the mark means a repeated gesture on
        // a former selection still has to pass `fieldEndsAtCaret`.
        const bool fromSelection =
            parts_.typing.lastTypedWord() && parts_.typing.lastTypedWord()->fromSelection;
        parts_.typing.setLastTypedWord(
            LayoutSwitcherRecords::TypedWord{converted, record.tail, record.app, true, fromSelection});
        if (std::optional<std::string> language = parts_.tests.languageOfWord(converted)) {
            parts_.typing.setRecentLang(language);
        }
    }
    const double at = now();
    std::optional<LastLayoutConversion> reverted = parts_.flipMemory.revertedConversion(record.text, at);
    // When the flip memory knows no earlier conversion, a live flip of this word still makes the
    // gesture a reversal. If "ghbdtn" was flipped live to "привет", converting back yields
    // "ghbdtn", and the record built here runs from "ghbdtn" to "привет".
    if (!reverted && liveFlipped) {
        reverted = LastLayoutConversion{liveConversionID, converted, record.text, at};
    }
    noteManualConversion(record.text, converted, decision, reverted);
    platform::DispatchQueue::main().asyncAfter(manualCorrectingTail,
                                               [this, alive = std::weak_ptr<const int>(lifetime_)] {
                                                   if (!alive.expired()) {
                                                       parts_.correction.endCorrecting();
                                                   }
                                               });
}

// Common ending of both routes. A present `reverted` changes the meaning of the gesture: it is
// counted as an undo instead of a correction, and is passed on to the flip memory.
void LayoutManualConverter::noteManualConversion(const std::string& flipped, const std::string& converted,
                                                 const ManualInputDecisionV1& decision,
                                                 const std::optional<LastLayoutConversion>& reverted) {
    reverted ? MonthlyStats::recordLayoutUndo() : MonthlyStats::recordLayoutCorrection();
    bool scheduled = false;
    // The input source is touched only when the decision asks for an exact one; otherwise the text
    // changes and the source stays.
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        scheduled = parts_.selection.selectInputSource(
            decision.sourceAction().sourceID, false,
            LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::manualConversion));
    }
    const LayoutFlipMemory::ManualFlipMemory memory = parts_.flipMemory.rememberManualFlip(
        flipped, converted, reverted, now(), LayoutRules::exceptionUnlearn());
    Log::write("layout: manual conversion " + Log::userText(flipped) + " -> " + Log::userText(converted) +
               " (" + joinedReasons(decision) + ")" + (scheduled ? ", TIS scheduled" : ", TIS untouched") +
               memory.logSuffix());
    using Change = LayoutExceptionCardController::Change;
    // A card appears only if the flip memory learned or forgot a word; other outcomes stay in the
    // log.
    if (memory.kind == LayoutFlipMemory::ManualFlipMemory::Kind::learned) {
        LayoutExceptionCardController::shared().show(memory.word, Change::added);
    } else if (memory.kind == LayoutFlipMemory::ManualFlipMemory::Kind::forgot) {
        LayoutExceptionCardController::shared().show(memory.word, Change::removed);
    }
}

} // namespace marlet
