#include "layout/LayoutCorrectionDelivery.hpp"

#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutDeliveryAudit.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "lexicon/CardNote.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Uuid.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>

namespace marlet {
namespace {

bool isLineBreak(const std::optional<std::string>& boundary) {
    return boundary == "\n" || boundary == "\r";
}

std::int64_t characterCount(std::string_view text) {
    return static_cast<std::int64_t>(LayoutText::graphemeCount(text));
}

// The word lower-cased with its non-letters trimmed from both ends.
std::string trimmedWord(std::string_view text) {
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(text));
    auto first = std::ranges::find_if(characters, LayoutText::isLetter);
    auto last = std::find_if(characters.rbegin(), characters.rend(), LayoutText::isLetter).base();
    std::string out;
    for (auto it = first; it < last; ++it) {
        out += *it;
    }
    return out;
}

using Note = LayoutWordVerdict::Note;
using CorrectionKind = LayoutSwitcherRecords::CorrectionKind;
using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;
using ReplaceRoute = LayoutFieldWrites::ReplaceRoute;

} // namespace

LayoutCorrectionDelivery::LayoutCorrectionDelivery(Parts parts, Sinks sinks,
                                                   std::function<LayoutAppStats&()> stats)
    : parts_(parts), sinks_(sinks), stats_(std::move(stats)) {}

bool LayoutCorrectionDelivery::evaluateWord(std::string_view word, std::optional<std::string> boundary,
                                            BufStart start, bool boundaryIsLineBreak, bool starterPass,
                                            bool boundaryWasAlreadyDelivered,
                                            std::function<bool()> shouldApply) {
    // The conversions are kept for this word only (an evaluation started from within keeps adding
    // to the outer one's).
    const LayoutWordData::ReadingMemo memo(parts_.words);
    const std::uint64_t screenTruthUsed = parts_.probes.screenTruthUsed();
    LayoutWordEvaluator::Word judged;
    judged.text = parts_.probes.applyScreenTruth(word);
    judged.boundary = boundary;
    judged.start = start;
    judged.lineBreak = boundaryIsLineBreak;
    judged.starterPass = starterPass;
    judged.screenDecided = parts_.probes.screenTruthUsed() != screenTruthUsed;
    judged.undonePrefix = parts_.typing.undoneWordPrefix();
    parts_.typing.setUndoneWordPrefix(std::nullopt);
    const std::optional<LayoutTypingState::UndoneLiveFlip> flip = parts_.typing.undoneLiveFlip();
    parts_.typing.setUndoneLiveFlip(std::nullopt);
    if (flip && flip->prefix == judged.undonePrefix) {
        judged.undoneFlip = flip->id;
    }
    const LayoutWordVerdict verdict = parts_.evaluator.judge(judged);
    const bool converted = deliver(judged.text, verdict,
                                   {std::move(boundary), start, boundaryIsLineBreak,
                                    boundaryWasAlreadyDelivered, false, false, std::move(shouldApply)});
    if (sinks_.decisionSink) {
        sinks_.decisionSink(converted, verdict.reason);
    }
    return converted;
}

bool LayoutCorrectionDelivery::deliver(const std::string& word, const LayoutWordVerdict& verdict,
                                       CorrectionDelivery delivery) {
    makeNotes(verdict.notes);
    for (const std::string& brand : verdict.brandsSeen) {
        parts_.words.noteBrand(brand);
    }
    if (verdict.disagreement) {
        parts_.disagreements.noteDisagreement(verdict.disagreement->word, verdict.disagreement->reason,
                                              verdict.disagreement->conversionID,
                                              verdict.disagreement->strikeLimit);
    }
    if (!verdict.conversion) {
        return false;
    }
    const LayoutWordVerdict::Conversion& conversion = *verdict.conversion;
    delivery.dictionaryEvidence = conversion.dictionaryEvidence;
    if (tryCorrection(word, conversion.text, conversion.to, delivery)) {
        return true;
    }
    if (conversion.notWrittenLine) {
        Log::write(*conversion.notWrittenLine);
    }
    makeNotes(conversion.whenNotWritten);
    return false;
}

void LayoutCorrectionDelivery::makeNotes(const std::vector<Note>& notes) {
    for (const Note& note : notes) {
        switch (note.kind) {
        case Note::Kind::veto:
            parts_.typing.noteVeto(note.value.value_or(""));
            break;
        case Note::Kind::clearVeto:
            parts_.typing.setLastVeto(std::nullopt);
            break;
        case Note::Kind::recentLanguage:
            parts_.typing.setRecentLang(note.value);
            break;
        case Note::Kind::previousWord:
            parts_.typing.setPrevWord(note.value.value_or(""));
            break;
        case Note::Kind::cyrillicLanguage:
            parts_.typing.setLastNonEnglishTyped(note.value);
            break;
        }
    }
}

bool LayoutCorrectionDelivery::tryCorrection(std::string_view word, std::string_view text,
                                             std::string_view to, const CorrectionDelivery& delivery) {
    if (isCorrecting_) {
        return false;
    }
    // The delivery may select another input source: the evaluation's conversions after it read the
    // key maps afresh.
    parts_.words.forgetReadings();
    const ManualInputDecisionV1 decision = decideAutomaticCorrection(
        ManualInputAutomaticPhaseV1::boundary, text, to, delivery.dictionaryEvidence,
        delivery.bufStart != BufStart::clean, ManualInputTextCauseV1::layout);
    const ManualInputTextActionV1& action = decision.textAction();
    if (action.kind != ManualInputTextActionV1::Kind::replaceToken || action.replacement != text ||
        action.cause != ManualInputTextCauseV1::layout) {
        if (decision.hasReason("scope.frontmost_unsupported")) {
            Log::write("layout: correction " + Log::userText(word) +
                       " skipped — remote desktop (synthetic input does not reach it)");
        } else if (decision.hasReason("scope.unsupported_source")) {
            Log::write("layout: correction " + Log::userText(word) +
                       " skipped — current input source outside profile " +
                       std::string(ManualInputSourceProfileV1::profileID));
        }
        return false;
    }
    if (delivery.shouldApply && !delivery.shouldApply()) {
        return false;
    }
    if (!applyCorrection(std::string(word), std::string(text), std::string(to), delivery, decision)) {
        return false;
    }
    if (!parts_.typing.ownFieldWriter() && delivery.boundary && !isLineBreak(delivery.boundary)) {
        stats_().noteConversion(parts_.tests.languageOfWord(word), std::string(to));
    }
    return true;
}

bool LayoutCorrectionDelivery::applyCorrection(const std::string& word, const std::string& converted,
                                               const std::string& target, const CorrectionDelivery& delivery,
                                               const ManualInputDecisionV1& decision) {
    setCorrecting(true);
    const std::optional<std::string> prevRecent = parts_.typing.recentLang();
    const std::optional<std::string> previousSource = parts_.keyTruth.currentSourceID();
    const std::string id = platform::Uuid::unique().text();
    const std::optional<LeftoverLatin> leftover =
        delivery.boundaryDelivered
            ? std::nullopt
            : LeftoverLatin::find(parts_.typing, parts_.sourceWatch, parts_.words, target);
    parts_.typing.clearBuf();
    parts_.typing.setLastTypedWord(std::nullopt);
    std::int64_t erase = characterCount(word);
    if (delivery.boundaryDelivered && delivery.boundary) {
        erase += characterCount(*delivery.boundary);
    }
    const std::string frontName = parts_.frontmost.frontmostAppName();
    if (parts_.typing.ownFieldWriter()) {
        if (!parts_.typing.ownFieldWriter()(erase, converted)) {
            Log::write("layout/own-field: the field no longer ends with the word - correction dropped");
            setCorrecting(false);
            return true;
        }
        MonthlyStats::recordLayoutCorrection();
    } else {
        auto [count, text] = LeftoverLatin::extendCorrection(erase, converted, leftover, false);
        if (sinks_.correctionSink) {
            sinks_.correctionSink(CorrectionEvent{count, delivery.boundaryDelivered, word, converted, target,
                                                  delivery.bufStart == BufStart::clean, false,
                                                  CorrectionKind::layout, decision.reasonCodes(), leftover});
        } else {
            const std::string expected = (leftover ? leftover->typedWithSpace() : "") + word +
                                         (delivery.boundaryDelivered ? delivery.boundary.value_or("") : "");
            parts_.probes.shadowFieldGuard("correction", expected, text);
            bool delivered = false;
            parts_.writes.replaceText(count, text, true,
                                      [&delivered](bool done, ReplaceRoute) { delivered = done; });
            if (!delivered) {
                // Nothing stands in the field to be undone, counted or followed by the source.
                Log::write("layout: correction " + Log::userText(word) + " -> " + Log::userText(converted) +
                           " did not reach the field — nothing recorded (" + frontName + ")");
                setCorrecting(false);
                return false;
            }
            MonthlyStats::recordLayoutCorrection();
            if (delivery.boundary) {
                parts_.writes.retypeBoundary(*delivery.boundary);
            }
        }
    }
    bool scheduled = false;
    std::optional<std::string> targetSourceID;
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact &&
        !sinks_.correctionSink) {
        const std::string sourceID = decision.sourceAction().sourceID;
        targetSourceID = sourceID;
        std::weak_ptr<const int> alive = lifetime_;
        scheduled = parts_.selection.selectInputSource(
            sourceID, false,
            LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::typingCorrection),
            [this, alive, id, sourceID](bool arrived) {
                if (!alive.expired()) {
                    parts_.typing.noteCorrectionArrival(id, sourceID, arrived);
                }
            });
    } else if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        targetSourceID = decision.sourceAction().sourceID;
    }
    const bool holdWasActive = parts_.typing.isNativeHoldActive();
    const bool hasRecent = !prevRecent || *prevRecent == target;
    if (delivery.bufStart != BufStart::clean && !((characterCount(word) > 3 && hasRecent) || holdWasActive)) {
        parts_.typing.holdNativeForOneWord();
    }
    if (delivery.bufStart == BufStart::clean) {
        parts_.typing.setRecentLang(target);
    }
    if (isLineBreak(delivery.boundary)) {
        parts_.typing.setLastCorrection(std::nullopt);
    } else {
        const double at = LayoutClock::now();
        parts_.typing.setLastConversionForVeto(LastLayoutConversion{id, word, converted, at});
        parts_.typing.setLastCorrection(PendingCorrection{
            id, word, converted,
            ManualInputSourceProfileV1::languageForSourceID(previousSource).value_or(target), previousSource,
            targetSourceID, delivery.boundary, false, CorrectionKind::layout,
            ManualInputAutomaticPhaseV1::boundary, frontName, at, leftover});
    }
    parts_.typing.setPrevWord(trimmedWord(converted));
    Log::write(
        "layout: corrected " + Log::userText(word) + " -> " + Log::userText(converted) + " (" + target +
        LayoutSourceSelection::sourceOutcomeText(scheduled, holdWasActive, decision.reasonCodes()) + ", " +
        frontName + ")" + (leftover ? " + R77: the lone Latin letter left of the word read back too" : ""));
    if (!parts_.typing.ownFieldWriter() && !sinks_.correctionSink && !isLineBreak(delivery.boundary)) {
        parts_.deliveryAudit.scheduleTypedTextAudit(converted, word, frontName);
    }
    setCorrecting(false);
    return true;
}

void LayoutCorrectionDelivery::setCorrecting(bool correcting) {
    isCorrecting_ = correcting;
    if (!correcting) {
        pendingPolishSelection_.reset();
    }
}

void LayoutCorrectionDelivery::logAndEndCorrecting(const std::string& message) {
    Log::write(message + " (app=" + parts_.frontmost.frontmostAppName() + ")");
    endCorrecting();
}

void LayoutCorrectionDelivery::refuseSelectionWithoutProbe(const std::string& reason) {
    Log::write("layout/selection: refused without clipboard probe: " + reason +
               " (app=" + parts_.frontmost.frontmostAppName() + ")");
    CardNote::show(
        V4Text("Could not safely read the selection. Select text in an editable field and try again."), true);
    endCorrecting();
}

} // namespace marlet
