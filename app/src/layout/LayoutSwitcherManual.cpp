#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutExceptionCardController.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/OwnFieldLayout.hpp"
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

void LayoutSwitcher::handleDoubleShift() {
    if (manualConvertSink) {
        manualConvertSink();
        return;
    }
    if (OwnFieldLayout::shared().handleDoubleShift(*this, OwnFieldLayout::ownPanelIsKey(), nullptr)) {
        return;
    }
    const std::optional<std::string> current = keyTruth_.currentSourceID();
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(current) ||
        frontmost_.frontmostIsRemoteDesktop()) {
        Log::write("layout: double Shift skipped — input source outside profile " +
                   std::string(manualProfileID) + " or remote desktop");
        return;
    }
    if (LayoutRules::manualFromBuffer()) {
        if (std::optional<ManualOwnRecord> record =
                manualOwnRecord(LayoutRules::manualLiveWord(), LayoutRules::manualEditMode())) {
            typing_.setLastCorrection(std::nullopt);
            const bool selection =
                !record->inWord && typing_.lastTypedWord() && typing_.lastTypedWord()->fromSelection;
            Log::write(std::string("layout: double Shift → manual converter (") +
                       (selection ? "selection" : "word") + " from layer memory)");
            correction_.setCorrecting(true);
            runManualConversion(*record, LayoutRules::manualAudit());
            return;
        }
    }
    convertSelectionOrWord();
}

std::optional<LayoutSwitcher::ManualOwnRecord> LayoutSwitcher::manualOwnRecord(bool liveWord, bool editMode) {
    const bool liveEligible = !typing_.buf().empty() && (liveWord || !live_.holdsWord());
    if (liveEligible && (typing_.bufStart() == BufStart::clean ||
                         (editMode && ourTextIsWholeWordOnScreen(static_cast<std::int64_t>(
                                          LayoutText::characterCount(typing_.buf())))))) {
        return ManualOwnRecord{typing_.buf(), "", frontmost_.frontmostAppName(), true};
    }
    if (!typing_.lastTypedWord()) {
        return std::nullopt;
    }
    const TypedWord& word = *typing_.lastTypedWord();
    const bool qualifies =
        word.startedClean || (editMode && ourTextIsWholeWordOnScreen(static_cast<std::int64_t>(
                                              LayoutText::characterCount(word.shown + word.tail))));
    if (!qualifies || (word.fromSelection && !fieldEndsAtCaret(word.shown))) {
        return std::nullopt;
    }
    if (word.app) {
        if (std::optional<std::string> front = frontmost_.cachedFrontmostAppName();
            front && *front != *word.app) {
            return std::nullopt;
        }
    }
    return ManualOwnRecord{word.shown, word.tail, word.app, false};
}

bool LayoutSwitcher::ourTextIsWholeWordOnScreen(std::int64_t chars) const {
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
    if (caret < chars || static_cast<std::int64_t>(units.size()) < caret) {
        return false;
    }
    if (chars == caret) {
        return true;
    }
    const char16_t before = units[static_cast<std::size_t>(caret - chars - 1)];
    if (before >= 0xD800 && before <= 0xDFFF) {
        return true;
    }
    return Text::isWhitespace(static_cast<char32_t>(before));
}

bool LayoutSwitcher::fieldEndsAtCaret(std::string_view text) const {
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

std::string LayoutSwitcher::convertManualText(std::string_view text) const {
    std::string result;
    std::string chunk;
    auto flush = [&] {
        if (chunk.empty()) {
            return;
        }
        std::optional<std::string> converted;
        if (std::optional<std::string> language = wordTests_.languageOfWord(chunk)) {
            const std::string target = LayoutLanguagePacks::conversionTarget(*language, packs_)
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
    flush();
    return result;
}

std::optional<std::string> LayoutSwitcher::alphabetLanguage(std::string_view text) {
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

std::optional<std::string>
LayoutSwitcher::manualTargetSourceID(std::string_view converted,
                                     const std::optional<std::string>& current) const {
    if (std::optional<std::string> language = LayoutLanguagePacks::languageOfWord(converted, packs_)) {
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

bool LayoutSwitcher::manualDecisionAllows(const ManualInputDecisionV1& decision, std::string_view converted) {
    const ManualInputTextActionV1& action = decision.textAction();
    return action.kind == ManualInputTextActionV1::Kind::replaceSelection &&
           action.replacement == converted && action.cause == ManualInputTextCauseV1::manualLayout;
}

void LayoutSwitcher::runManualConversion(const ManualOwnRecord& record, bool audit) {
    const bool liveFlipped = record.inWord && live_.flippedWord();
    const std::optional<std::string> liveConversionID = live_.conversionID();
    const std::string converted = convertManualText(record.text);
    if (converted == record.text) {
        correction_.endCorrecting();
        Log::write("layout: manual conversion — no changes " + Log::userText(record.text));
        return;
    }
    const std::optional<std::string> current = keyTruth_.currentSourceID();
    const std::optional<std::string> target =
        current ? manualTargetSourceID(converted, current) : std::nullopt;
    if (!target) {
        correction_.endCorrecting();
        Log::write("layout: manual conversion cancelled — input source changed outside the exact profile");
        return;
    }
    const ManualInputDecisionV1 decision = correction_.decideManualDoubleShift(converted, target, false);
    if (!manualDecisionAllows(decision, converted)) {
        correction_.endCorrecting();
        Log::write("layout: manual conversion blocked: " + joinedReasons(decision));
        return;
    }
    std::optional<FieldBeforeWrite> captured =
        audit ? LayoutDeliveryAudit::undoFieldBeforeWrite() : std::nullopt;
    const std::int64_t typedAt = generations_.typed();
    const auto erasing = static_cast<std::int64_t>(LayoutText::characterCount(record.text + record.tail));
    auto shouldCommit = [this, alive = lifetime(), current, record] {
        return !alive.expired() && keyTruth_.currentSourceID() == current &&
               manualOwnRecord(LayoutRules::manualLiveWord(), LayoutRules::manualEditMode()) == record;
    };
    writes_.pasteAtomically(
        converted + record.tail, erasing, TextWriteOrigin::layoutManual, std::move(shouldCommit),
        [this, alive = lifetime(), record, converted, decision, liveFlipped, liveConversionID,
         captured = std::move(captured), typedAt](bool delivered) {
            if (!alive.expired()) {
                finishOwnWordReplacement(delivered, record, converted, decision, liveFlipped,
                                         liveConversionID, captured, typedAt);
            }
        });
}

void LayoutSwitcher::finishOwnWordReplacement(bool delivered, const ManualOwnRecord& record,
                                              const std::string& converted,
                                              const ManualInputDecisionV1& decision, bool liveFlipped,
                                              const std::optional<std::string>& liveConversionID,
                                              const std::optional<FieldBeforeWrite>& captured,
                                              std::int64_t typedAt) {
    if (!delivered) {
        correction_.refuseSelectionWithoutProbe("clipboard or target changed before own-word replacement");
        return;
    }
    const auto erased = static_cast<std::int64_t>(LayoutText::characterCount(record.text + record.tail));
    if (LayoutRules::manualAudit()) {
        deliveryAudit_.auditGestureDelivery(captured, erased, converted + record.tail, typedAt);
    }
    if (record.inWord) {
        typing_.setBuf(converted);
        live_.vetoRetypeByHand();
        typing_.setUndoneWordPrefix(LayoutText::lowercased(converted));
    } else {
        const bool fromSelection = typing_.lastTypedWord() && typing_.lastTypedWord()->fromSelection;
        typing_.setLastTypedWord(TypedWord{converted, record.tail, record.app, true, fromSelection});
        if (std::optional<std::string> language = wordTests_.languageOfWord(converted)) {
            typing_.setRecentLang(language);
        }
    }
    const double at = now();
    std::optional<LastLayoutConversion> reverted = revertedConversion(record.text, at);
    if (!reverted && liveFlipped) {
        reverted = LastLayoutConversion{liveConversionID, converted, record.text, at};
    }
    noteManualConversion(record.text, converted, decision, reverted);
    platform::DispatchQueue::main().asyncAfter(manualCorrectingTail, [this, alive = lifetime()] {
        if (!alive.expired()) {
            correction_.endCorrecting();
        }
    });
}

void LayoutSwitcher::noteManualConversion(const std::string& flipped, const std::string& converted,
                                          const ManualInputDecisionV1& decision,
                                          const std::optional<LastLayoutConversion>& reverted) {
    reverted ? MonthlyStats::recordLayoutUndo() : MonthlyStats::recordLayoutCorrection();
    bool scheduled = false;
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        scheduled = selection_.selectInputSource(
            decision.sourceAction().sourceID, false,
            LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::manualConversion));
    }
    const ManualFlipMemory memory =
        rememberManualFlip(flipped, converted, reverted, now(), LayoutRules::exceptionUnlearn());
    Log::write("layout: manual conversion " + Log::userText(flipped) + " -> " + Log::userText(converted) +
               " (" + joinedReasons(decision) + ")" + (scheduled ? ", TIS scheduled" : ", TIS untouched") +
               memory.logSuffix());
    using Change = LayoutExceptionCardController::Change;
    if (memory.kind == ManualFlipMemory::Kind::learned) {
        LayoutExceptionCardController::shared().show(memory.word, Change::added);
    } else if (memory.kind == ManualFlipMemory::Kind::forgot) {
        LayoutExceptionCardController::shared().show(memory.word, Change::removed);
    }
}

} // namespace marlet
