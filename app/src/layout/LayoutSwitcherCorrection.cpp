#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>

namespace marlet {
namespace {

bool isLineBreak(const std::optional<std::string>& boundary) {
    return boundary == "\n" || boundary == "\r";
}

std::int64_t characterCount(std::string_view text) {
    return static_cast<std::int64_t>(platform::Text::graphemeCount(text));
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

} // namespace

bool LayoutSwitcher::tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                                   const CorrectionDelivery& delivery) {
    if (isCorrecting) {
        return false;
    }
    // The delivery may select another input source: the evaluation's conversions after it read the
    // key maps afresh.
    words_.forgetReadings();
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
    if (!typing_.ownFieldWriter() && delivery.boundary && !isLineBreak(delivery.boundary)) {
        LayoutAppStats::shared().noteConversion(wordTests_.languageOfWord(word), std::string(to));
    }
    return true;
}

bool LayoutSwitcher::applyCorrection(const std::string& word, const std::string& converted,
                                     const std::string& target, const CorrectionDelivery& delivery,
                                     const ManualInputDecisionV1& decision) {
    setCorrecting(true);
    const std::optional<std::string> prevRecent = typing_.recentLang();
    const std::optional<std::string> previousSource = keyTruth_.currentSourceID();
    const std::string id = platform::Crypto::uuidString();
    const std::optional<LeftoverLatin> leftover =
        delivery.boundaryDelivered ? std::nullopt
                                   : LeftoverLatin::find(typing_, sourceWatch_, words_, target);
    typing_.clearBuf();
    typing_.setLastTypedWord(std::nullopt);
    std::int64_t erase = characterCount(word);
    if (delivery.boundaryDelivered && delivery.boundary) {
        erase += characterCount(*delivery.boundary);
    }
    const std::string frontName = frontmost_.frontmostAppName();
    if (typing_.ownFieldWriter()) {
        if (!typing_.ownFieldWriter()(erase, converted)) {
            Log::write("layout/own-field: the field no longer ends with the word - correction dropped");
            setCorrecting(false);
            return true;
        }
        MonthlyStats::recordLayoutCorrection();
    } else {
        auto [count, text] = LeftoverLatin::extendCorrection(erase, converted, leftover, false);
        if (correctionSink) {
            correctionSink(CorrectionEvent{count, delivery.boundaryDelivered, word, converted, target,
                                           delivery.bufStart == BufStart::clean, false,
                                           CorrectionKind::layout, decision.reasonCodes(), leftover});
        } else {
            const std::string expected = (leftover ? leftover->typedWithSpace() : "") + word +
                                         (delivery.boundaryDelivered ? delivery.boundary.value_or("") : "");
            probes_.shadowFieldGuard("correction", expected, text);
            bool delivered = false;
            writes_.replaceText(count, text, true,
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
                writes_.retypeBoundary(*delivery.boundary);
            }
        }
    }
    bool scheduled = false;
    std::optional<std::string> targetSourceID;
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact && !correctionSink) {
        const std::string sourceID = decision.sourceAction().sourceID;
        targetSourceID = sourceID;
        std::weak_ptr<const int> alive = lifetime();
        scheduled = selection_.selectInputSource(
            sourceID, false,
            LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::typingCorrection),
            [this, alive, id, sourceID](bool arrived) {
                if (!alive.expired()) {
                    typing_.noteCorrectionArrival(id, sourceID, arrived);
                }
            });
    } else if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        targetSourceID = decision.sourceAction().sourceID;
    }
    const bool holdWasActive = typing_.isNativeHoldActive();
    const bool hasRecent = !prevRecent || *prevRecent == target;
    if (delivery.bufStart != BufStart::clean && !((characterCount(word) > 3 && hasRecent) || holdWasActive)) {
        typing_.holdNativeForOneWord();
    }
    if (delivery.bufStart == BufStart::clean) {
        typing_.setRecentLang(target);
    }
    if (isLineBreak(delivery.boundary)) {
        typing_.setLastCorrection(std::nullopt);
    } else {
        const double at = LayoutClock::now();
        typing_.setLastConversionForVeto(LastLayoutConversion{id, word, converted, at});
        typing_.setLastCorrection(PendingCorrection{
            id, word, converted,
            ManualInputSourceProfileV1::languageForSourceID(previousSource).value_or(target), previousSource,
            targetSourceID, delivery.boundary, false, CorrectionKind::layout,
            ManualInputAutomaticPhaseV1::boundary, frontName, at, leftover});
    }
    typing_.setPrevWord(trimmedWord(converted));
    Log::write(
        "layout: corrected " + Log::userText(word) + " -> " + Log::userText(converted) + " (" + target +
        LayoutSourceSelection::sourceOutcomeText(scheduled, holdWasActive, decision.reasonCodes()) + ", " +
        frontName + ")" + (leftover ? " + R77: the lone Latin letter left of the word read back too" : ""));
    if (!typing_.ownFieldWriter() && !correctionSink && !isLineBreak(delivery.boundary)) {
        deliveryAudit_.scheduleTypedTextAudit(converted, word, frontName);
    }
    setCorrecting(false);
    return true;
}

} // namespace marlet
