#include "common/Log.hpp"
#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/PackJudgement.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace marlet {
namespace {

using LayoutClock::now;

std::int64_t liveCount(std::string_view text) {
    return static_cast<std::int64_t>(LayoutText::graphemeCount(text));
}

// An English token that reads as a command line or an expression, never flipped while typed.
bool looksLikeLiveCode(std::string_view token) {
    return token.starts_with("-") || token.starts_with("./") || token.starts_with("~/") ||
           token.find("://") != std::string_view::npos || token.find_first_of("$=") != std::string_view::npos;
}

// Signs a converted reading may carry only once the word is over.
bool holdsDeferredSign(std::string_view reading) {
    constexpr std::array<std::string_view, 11> signs{"{", "}", "[", "]", ";", ",", "<", ">", "|", "\\", "\""};
    return std::ranges::any_of(
        signs, [&](std::string_view sign) { return reading.find(sign) != std::string_view::npos; });
}

} // namespace

std::optional<LayoutSwitcher::LiveCandidate>
LayoutSwitcher::explicitReading(std::string_view core, std::string_view language) const {
    if (auto flipped = wordTests_.leadingSignReading(core, language, LayoutRules::flippedIsWord())) {
        return LiveCandidate{flipped->second, flipped->first, std::numeric_limits<double>::infinity()};
    }
    if (auto obvious = wordTests_.obviousRussianReading(core, language, LayoutRules::shortReading())) {
        return LiveCandidate{*obvious, "ru", std::numeric_limits<double>::infinity()};
    }
    return std::nullopt;
}

std::optional<LayoutSwitcher::LiveCandidate>
LayoutSwitcher::bestLiveConversion(std::string_view core, std::string_view language) const {
    std::optional<LayoutWordEvaluator::Scores> scores = evaluator_.scoreReadings(core, language);
    if (!scores || scores->best == language) {
        return std::nullopt;
    }
    return LiveCandidate{scores->reading, scores->best, scores->margin};
}

std::optional<double> LayoutSwitcher::liveGateScore(std::string_view lowercasedCore,
                                                    std::string_view language) const {
    auto model = words_.models().find(std::string(language));
    return model == words_.models().end() ? std::nullopt : model->second.score(lowercasedCore);
}

bool LayoutSwitcher::applyLiveFlip() {
    if (!isEnabled() || typing_.bufStart() == BufStart::nav || typing_.bufStart() == BufStart::bs ||
        liveRetypeVeto) {
        return false;
    }
    const LiveLadder ladder = appModes_.liveLadder();
    if (liveCount(typing_.buf()) < ladder.minLen ||
        !ManualInputSourceProfileV1::isSupportedSourceID(keyTruth_.currentSourceID())) {
        return false;
    }
    const std::optional<std::string> lang = wordTests_.languageOfWord(typing_.buf());
    if (!lang || (*lang == "en" && looksLikeLiveCode(typing_.buf()))) {
        return false;
    }
    const Split slashes = wordTests_.splitSlashes(typing_.buf());
    const std::string& core = slashes.core;
    const std::int64_t length = liveCount(core);
    if (wordTests_.hasDigitOrCodeSign(core) || length < ladder.minLen) {
        return false;
    }
    if (disagreements_.isLiveVetoed(core)) {
        typing_.noteVeto("veto·disagreement");
        return false;
    }
    const std::optional<LiveCandidate> explicitCandidate = explicitReading(core, *lang);
    const std::optional<LiveCandidate> candidate =
        explicitCandidate ? explicitCandidate : bestLiveConversion(core, *lang);
    if (!candidate || candidate->target == *lang ||
        LayoutLanguagePacks::keepsArabicWord(core, *lang, candidate->target, packs_)) {
        return false;
    }
    const std::string& reading = candidate->reading;
    const std::string& target = candidate->target;
    if (wordTests_.shouldPreserveTypingContext(core, *lang, target, reading)) {
        typing_.noteVeto("keep·typing-context");
        return false;
    }
    const bool forced = explicitCandidate || words_.isBrandWord(reading);
    const std::string lowerCore = LayoutText::lowercased(core);
    if (!forced && candidate->margin < ladder.threshold(static_cast<int>(length))) {
        const bool shortWordPasses = LayoutRules::liveShortWord() && length == 3 &&
                                     candidate->margin >= ladder.threshold(4) &&
                                     words_.isKnownWord(LayoutText::lowercased(reading), target) == true;
        if (!shortWordPasses) {
            return false;
        }
    }
    if (std::optional<double> score = liveGateScore(lowerCore, *lang);
        score && *score >= appModes_.boundaryGates().normal) {
        return false;
    }
    if (words_.isKnownWord(lowerCore, *lang) == true || words_.isExceptionWord(lowerCore) ||
        words_.hasExceptionPrefix(lowerCore) ||
        wordTests_.isRussianAbbreviation(lowerCore, LayoutRules::ruAbbreviations())) {
        return false;
    }
    if (words_.isLivePrefix(core, *lang)) {
        typing_.noteVeto("live·prefix");
        return false;
    }
    if (words_.hasLiveStem(core, *lang)) {
        typing_.noteVeto("live·stem");
        return false;
    }
    if (wordTests_.capsAbbreviationLanguage(core, *lang, reading, target) == *lang) {
        typing_.noteVeto("caps-abbreviation");
        return false;
    }
    if (LayoutRules::livePunctDefer() && holdsDeferredSign(reading)) {
        typing_.noteVeto("live·sign-in-reading");
        return false;
    }
    if (!forced && wordTests_.liveEnglishPrefixHolds(core, *lang, target, reading)) {
        typing_.noteVeto("live·not-a-word-beginning");
        return false;
    }
    if (!forced &&
        wordTests_.liveRussianReadingNeedsWord(*lang, target, reading, LayoutRules::liveRuPrefix(), false)) {
        typing_.noteVeto("live·not-a-russian-beginning");
        return false;
    }
    return carryOutLiveFlip(slashes, *lang, *candidate);
}

bool LayoutSwitcher::carryOutLiveFlip(const Split& slashes, const std::string& lang,
                                      const LiveCandidate& candidate) {
    const std::string& target = candidate.target;
    // The key being handled is in the buffer but not yet in the field; the retyped text replaces it.
    const std::int64_t erase = liveCount(typing_.buf()) - 1;
    const std::string text = slashes.lead +
                             wordTests_.mirrorTailSign(slashes.core, candidate.reading, lang, target,
                                                       LayoutRules::mirrorPunctOn()) +
                             slashes.trail;
    const ManualInputDecisionV1 decision = correction_.decideAutomaticCorrection(
        ManualInputAutomaticPhaseV1::live, text, target, true, typing_.bufStart() != BufStart::clean,
        ManualInputTextCauseV1::layout);
    const ManualInputTextActionV1& action = decision.textAction();
    if (action.kind != ManualInputTextActionV1::Kind::replaceToken ||
        action.cause != ManualInputTextCauseV1::layout) {
        return false;
    }
    const std::string replacement = action.replacement;
    const std::string id = platform::Crypto::uuidString();
    const std::optional<std::string> previousSource = keyTruth_.currentSourceID();
    const std::optional<LeftoverLatin> leftover = LeftoverLatin::find(typing_, sourceWatch_, words_, target);
    const std::string typed = typing_.buf();
    const std::string frontName = frontmost_.frontmostAppName();
    auto [count, written] = LeftoverLatin::extendCorrection(erase, replacement, leftover, false);
    if (correctionSink) {
        correctionSink(CorrectionEvent{count, false, typed, replacement, target, true, false,
                                       CorrectionKind::layout, decision.reasonCodes(), leftover});
    } else {
        probes_.shadowFieldGuard(
            "LIVE flip", (leftover ? leftover->typedWithSpace() : "") + slashes.lead + slashes.core, written);
        bool delivered = false;
        writes_.replaceText(count, written, true,
                            [&delivered](bool done, ReplaceRoute) { delivered = done; });
        if (!delivered) {
            Log::write("layout: LIVE flip " + Log::userText(slashes.lead + slashes.core) + " -> " +
                       Log::userText(replacement) + " did not reach the field — nothing recorded (" +
                       frontName + ")");
            return false;
        }
        MonthlyStats::recordLayoutCorrection();
    }
    // The source is asked for only once the word stands converted in the field.
    bool scheduled = false;
    bool bridge = true;
    std::optional<std::string> targetSourceID;
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        const std::string sourceID = decision.sourceAction().sourceID;
        targetSourceID = sourceID;
        if (!correctionSink) {
            scheduled = selection_.selectInputSource(
                sourceID, false,
                LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::typingCorrection),
                [this, alive = lifetime(), id, sourceID](bool arrived) {
                    if (!alive.expired()) {
                        typing_.noteCorrectionArrival(id, sourceID, arrived);
                    }
                });
            bridge = !scheduled || LayoutRules::tailBridge();
        }
    }
    const double at = now();
    if (bridge) {
        liveActive = true;
        liveLayout = target;
        liveLastActivityAt = at;
    }
    typing_.setBuf(replacement);
    liveFlippedWord = true;
    liveFlipConversionID = id;
    liveFlipLeftover = leftover;
    liveFlipTarget = target;
    const std::string from = ManualInputSourceProfileV1::languageForSourceID(previousSource).value_or(lang);
    typing_.setLastCorrection(PendingCorrection{id, typed, replacement, from, previousSource, targetSourceID,
                                                std::nullopt, false, CorrectionKind::layout,
                                                ManualInputAutomaticPhaseV1::live, frontName, at, leftover});
    const bool sourceActionIsNone = decision.sourceAction().kind == ManualInputSourceActionV1::Kind::none;
    std::string codes;
    for (const std::string& code : decision.reasonCodes()) {
        codes += (codes.empty() ? "" : ",") + code;
    }
    Log::write("layout: LIVE flip " + Log::userText(slashes.lead + slashes.core) + " -> " +
               Log::userText(replacement) + " (" + target + ", " +
               LayoutSourceSelection::liveSourceText(scheduled, sourceActionIsNone, decision.reasonCodes()) +
               ", " + codes + ", " + frontName + ")" +
               (leftover ? " + R77: the lone Latin letter left of the word read back too" : ""));
    if (!correctionSink) {
        deliveryAudit_.scheduleTypedTextAudit(
            replacement, typed.substr(0, typed.size() - platform::Text::lastGrapheme(typed).size()),
            frontName);
    }
    flipThen_.openFlipProbe(liveCount(replacement));
    return true;
}

bool LayoutSwitcher::typeLiveKey(const std::string& ch) {
    liveLastActivityAt = now();
    std::optional<std::string> from;
    if ((LayoutRules::bridgeKeyTruth() || LayoutRules::truthFromKeys()) && keyTruth_.lastKeyTruth()) {
        from = keyTruth_.lastKeyTruth();
    } else {
        from = wordTests_.languageOfWord(ch);
    }
    const std::string fromLanguage = from.value_or(liveLayout);
    const std::string converted = LayoutMaps::convert(ch, fromLanguage, liveLayout).value_or(ch);
    const bool typedLetter = LayoutText::isLetter(ch);
    const bool convertedLetter = LayoutText::isLetter(converted);
    bool converts = typedLetter || convertedLetter || converted == "," || converted == ".";
    converts = converts || (liveLayout == "en" && converted == "@" && ch != "@");
    if (!converts && LayoutRules::mirrorPunctOn() && !typedLetter && converted != ch && !convertedLetter) {
        converts = LayoutRules::mirrorPunctAll() || !LayoutWordLists::punctAll().contains(ch);
    }
    if (converts) {
        if (!typing_.buf().empty()) {
            typing_.dropLastBufCharacter();
        }
        typing_.appendToBuf(converted);
        writes_.typeText(converted, TextWriteOrigin::layout);
    } else {
        writes_.typeText(ch, TextWriteOrigin::layout);
    }
    return true;
}

bool LayoutSwitcher::takeBackLiveFlip(std::int64_t erase, const std::string& text, const std::string& line) {
    bool delivered = false;
    writes_.replaceText(erase, text, true, [&delivered](bool done, ReplaceRoute) { delivered = done; });
    if (!delivered) {
        Log::write(line + " did not reach the field");
        return false;
    }
    Log::write(line);
    // The flip no longer stands in the field: a Command-Z has nothing of it to take back.
    if (typing_.lastCorrection() && typing_.lastCorrection()->id == liveFlipConversionID) {
        typing_.setLastCorrection(std::nullopt);
    }
    liveActive = false;
    liveFlippedWord = false;
    return true;
}

bool LayoutSwitcher::undoLiveOnCodeKey(const std::string& ch) {
    if (!LayoutRules::codeUndo() || !liveFlippedWord || !wordTests_.hasDigitOrCodeSign(ch) ||
        liveCount(liveRaw) <= 1) {
        return false;
    }
    const std::string shown =
        typing_.buf().substr(0, typing_.buf().size() - platform::Text::lastGrapheme(typing_.buf()).size());
    if (!takeBackLiveFlip(liveCount(typing_.buf()) - 1, liveRaw,
                          "layout: LIVE undo " + Log::userText(shown) + " -> " + Log::userText(liveRaw) +
                              " (code evidence «" + ch + "»)")) {
        return false;
    }
    typing_.setBuf(liveRaw);
    liveRetypeVeto = true;
    return true;
}

bool LayoutSwitcher::revertLiveFlipByDictionary(const std::string& boundary) {
    if (!LayoutRules::liveDictRevert() || !liveFlippedWord || typing_.buf().empty() ||
        liveFlipTarget.empty()) {
        return false;
    }
    const std::string other = liveFlipTarget == "ru" ? "en" : "ru";
    const std::optional<std::string> raw = LayoutMaps::convert(typing_.buf(), liveFlipTarget, other);
    if (!raw) {
        return false;
    }
    const Split split = wordTests_.splitPunctuation(*raw, LayoutWordLists::punctAll(), other,
                                                    LayoutRules::leadingSignLetter());
    if (split.core.empty() || words_.isKnownWord(LayoutText::lowercased(split.core), other) != true) {
        return false;
    }
    const std::optional<std::string> back = LayoutMaps::convert(split.core, other, liveFlipTarget);
    if (!back) {
        return false;
    }
    if (LayoutText::isOnlyLetters(*back) &&
        words_.isKnownWord(LayoutText::lowercased(*back), liveFlipTarget) == true) {
        return false;
    }
    const std::optional<LeftoverLatin> leftover = std::exchange(liveFlipLeftover, std::nullopt);
    auto [count, text] = LeftoverLatin::extendCorrection(liveCount(typing_.buf()), *raw, leftover, true);
    if (!takeBackLiveFlip(count, text,
                          "layout: LIVE undo " + Log::userText(typing_.buf()) + " -> " +
                              Log::userText(split.lead + split.core + split.trail) +
                              " (dictionary evidence)")) {
        return false;
    }
    writes_.retypeBoundary(boundary);
    typing_.setBuf(*raw);
    return true;
}

} // namespace marlet
