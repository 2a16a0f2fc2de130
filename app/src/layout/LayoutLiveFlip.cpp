/*
 * Decides at each key whether the unfinished word in the typing buffer should be rewritten in
 * another layout, and keeps the state needed to bridge later keys or restore the raw ones.
 * applyLiveFlip runs a chain of gates and passes a surviving candidate to carryOutLiveFlip, which
 * writes to the field first and only then asks for the source and records the flip. While the
 * bridge is active typeLiveKey converts further keys; undoLiveOnCodeKey and
 * revertLiveFlipByDictionary both restore through takeBackLiveFlip. After a flip the shared typing
 * buffer holds the converted text and raw_ the keys as pressed, so the two must advance together
 * with each key.
 */
#include "layout/LayoutLiveFlip.hpp"

#include "common/Log.hpp"
#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutDeliveryAudit.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFlipThenProbe.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordEvaluator.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/PackJudgement.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/Uuid.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace marlet {
namespace {

using LayoutClock::now;

// Lengths are in graphemes, not bytes, so a Cyrillic letter counts once. The signed result lets
// callers subtract the pending key without wrapping around.
std::int64_t liveCount(std::string_view text) {
    return static_cast<std::int64_t>(LayoutText::graphemeCount(text));
}

// An English token that reads as a command line or an expression, never flipped while typed.
bool looksLikeLiveCode(std::string_view token) {
    // The first three forms count only at the start, the others anywhere: "-rf" and "a=b" match,
    // "well-known" does not.
    return token.starts_with("-") || token.starts_with("./") || token.starts_with("~/") ||
           token.find("://") != std::string_view::npos || token.find_first_of("$=") != std::string_view::npos;
}

// Signs a converted reading may carry only once the word is over.
bool holdsDeferredSign(std::string_view reading) {
    // Matched anywhere in the reading, not just at its end.
    constexpr std::array<std::string_view, 11> signs{"{", "}", "[", "]", ";", ",", "<", ">", "|", "\\", "\""};
    return std::ranges::any_of(
        signs, [&](std::string_view sign) { return reading.find(sign) != std::string_view::npos; });
}

} // namespace

// Both readings carry an infinite margin, which no finite threshold can exceed. The leading-sign
// reading is tried first, so it wins when both would answer. Its pair holds the target first and
// the reading second, the reverse of Candidate's order.
std::optional<LayoutLiveFlip::Candidate> LayoutLiveFlip::explicitReading(std::string_view core,
                                                                         std::string_view language) const {
    if (auto flipped = parts_.tests.leadingSignReading(core, language, LayoutRules::flippedIsWord())) {
        return Candidate{flipped->second, flipped->first, std::numeric_limits<double>::infinity()};
    }
    if (auto obvious = parts_.tests.obviousRussianReading(core, language, LayoutRules::shortReading())) {
        return Candidate{*obvious, "ru", std::numeric_limits<double>::infinity()};
    }
    return std::nullopt;
}

// Empty when nothing could be scored and also when the typed language itself scores best, so a
// returned candidate names another language.
std::optional<LayoutLiveFlip::Candidate> LayoutLiveFlip::bestLiveConversion(std::string_view core,
                                                                            std::string_view language) const {
    std::optional<LayoutWordEvaluator::Scores> scores = parts_.evaluator.scoreReadings(core, language);
    if (!scores || scores->best == language) {
        return std::nullopt;
    }
    return Candidate{scores->reading, scores->best, scores->margin};
}

// A language without a model gives no score, which applyLiveFlip takes as no objection to the
// flip.
std::optional<double> LayoutLiveFlip::liveGateScore(std::string_view lowercasedCore,
                                                    std::string_view language) const {
    auto model = parts_.words.models().find(std::string(language));
    return model == parts_.words.models().end() ? std::nullopt : model->second.score(lowercasedCore);
}

// Expects the current key to be in the buffer already. Each refusal leaves the flip's own state
// untouched, so a word held back now is judged afresh at its next key.
bool LayoutLiveFlip::applyLiveFlip() {
    // A buffer that started as nav or bs is refused outright; any other start that is not clean
    // goes on and is reported to the correction decision in carryOutLiveFlip. retypeVeto_ keeps a
    // word whose flip was just undone from being flipped straight back.
    if (!LayoutSwitchSettings::isEnabled() ||
        parts_.typing.bufStart() == LayoutSwitcherRecords::BufStart::nav ||
        parts_.typing.bufStart() == LayoutSwitcherRecords::BufStart::bs || retypeVeto_) {
        return false;
    }
    const LiveLadder ladder = parts_.appModes.liveLadder();
    if (liveCount(parts_.typing.buf()) < ladder.minLen ||
        !ManualInputSourceProfileV1::isSupportedSourceID(parts_.keyTruth.currentSourceID())) {
        return false;
    }
    const std::optional<std::string> lang = parts_.tests.languageOfWord(parts_.typing.buf());
    if (!lang || (*lang == "en" && looksLikeLiveCode(parts_.typing.buf()))) {
        return false;
    }
    const LayoutWordTests::Split slashes = parts_.tests.splitSlashes(parts_.typing.buf());
    const std::string& core = slashes.core;
    const std::int64_t length = liveCount(core);
    // The length is tested again because slashes do not count towards it: with a minLen of 4, a
    // buffer of 4 characters whose split leaves a core of 3 passes the first test and stops here.
    if (parts_.tests.hasDigitOrCodeSign(core) || length < ladder.minLen) {
        return false;
    }
    if (parts_.disagreements.isLiveVetoed(core)) {
        parts_.typing.noteVeto("veto·disagreement");
        return false;
    }
    const std::optional<Candidate> explicitCandidate = explicitReading(core, *lang);
    // Scoring runs only when no explicit reading exists.
    const std::optional<Candidate> candidate =
        explicitCandidate ? explicitCandidate : bestLiveConversion(core, *lang);
    // The target is compared with the typed language here because an explicit reading, unlike a
    // scored one, has not been checked for that.
    if (!candidate || candidate->target == *lang ||
        LayoutLanguagePacks::keepsArabicWord(core, *lang, candidate->target, parts_.packs)) {
        return false;
    }
    const std::string& reading = candidate->reading;
    const std::string& target = candidate->target;
    if (parts_.tests.shouldPreserveTypingContext(core, *lang, target, reading)) {
        parts_.typing.noteVeto("keep·typing-context");
        return false;
    }
    // A forced flip skips the margin test and the two word-beginning gates near the end. The gates
    // between them still apply, so even a brand name does not override a typed word that is known
    // in its own language.
    const bool forced = explicitCandidate || parts_.words.isBrandWord(reading);
    const std::string lowerCore = LayoutText::lowercased(core);
    if (!forced && candidate->margin < ladder.threshold(static_cast<int>(length))) {
        // A three-character word that misses its own threshold gets a second chance against the
        // one for four, provided its reading is a known word. If threshold(3) were 6 and
        // threshold(4) were 4, a margin of 4.5 would pass for a known word and fail for an unknown
        // one.
        const bool shortWordPasses =
            LayoutRules::liveShortWord() && length == 3 && candidate->margin >= ladder.threshold(4) &&
            parts_.words.isKnownWord(LayoutText::lowercased(reading), target) == true;
        if (!shortWordPasses) {
            return false;
        }
    }
    // The margin compares two readings, while this looks at the typed text alone: a score that
    // reaches the normal boundary gate means it is plausible as it stands, and it is kept.
    if (std::optional<double> score = liveGateScore(lowerCore, *lang);
        score && *score >= parts_.appModes.boundaryGates().normal) {
        return false;
    }
    // Holds for forced candidates too: what is already a word, an exception or an abbreviation in
    // the typed language stays as typed.
    if (parts_.words.isKnownWord(lowerCore, *lang) == true || parts_.words.isExceptionWord(lowerCore) ||
        parts_.words.hasExceptionPrefix(lowerCore) ||
        parts_.tests.isRussianAbbreviation(lowerCore, LayoutRules::ruAbbreviations())) {
        return false;
    }
    // The prefix and stem gates ask whether the typed characters may still be growing into a word
    // of their own language. Nothing is latched, so a later key that rules this out lets the flip
    // through.
    if (parts_.words.isLivePrefix(core, *lang)) {
        parts_.typing.noteVeto("live·prefix");
        return false;
    }
    if (parts_.words.hasLiveStem(core, *lang)) {
        parts_.typing.noteVeto("live·stem");
        return false;
    }
    if (parts_.tests.capsAbbreviationLanguage(core, *lang, reading, target) == *lang) {
        parts_.typing.noteVeto("caps-abbreviation");
        return false;
    }
    // The sign may turn out to be punctuation or part of the word, which is not settled while
    // typing goes on.
    if (LayoutRules::livePunctDefer() && holdsDeferredSign(reading)) {
        parts_.typing.noteVeto("live·sign-in-reading");
        return false;
    }
    if (!forced && parts_.tests.liveEnglishPrefixHolds(core, *lang, target, reading)) {
        parts_.typing.noteVeto("live·not-a-word-beginning");
        return false;
    }
    if (!forced && parts_.tests.liveRussianReadingNeedsWord(*lang, target, reading,
                                                            LayoutRules::liveRuPrefix(), false)) {
        parts_.typing.noteVeto("live·not-a-russian-beginning");
        return false;
    }
    return carryOutLiveFlip(slashes, *lang, *candidate);
}

// False means no correction was recorded and the flip's state is unchanged; true means the pending
// key is already part of the replacement and must be swallowed. For "ghbdtn" read as "привет" the
// buffer counts 6 but the field shows 5, so 5 characters are erased and all 6 converted ones
// written.
bool LayoutLiveFlip::carryOutLiveFlip(const LayoutWordTests::Split& slashes, const std::string& lang,
                                      const Candidate& candidate) {
    const std::string& target = candidate.target;
    // The key being handled is in the buffer but not yet in the field; the retyped text replaces it.
    const std::int64_t erase = liveCount(parts_.typing.buf()) - 1;
    // Only the core is converted; the slashes split off around it go back as typed.
    const std::string text = slashes.lead +
                             parts_.tests.mirrorTailSign(slashes.core, candidate.reading, lang, target,
                                                         LayoutRules::mirrorPunctOn()) +
                             slashes.trail;
    const ManualInputDecisionV1 decision = parts_.correction.decideAutomaticCorrection(
        ManualInputAutomaticPhaseV1::live, text, target, true,
        parts_.typing.bufStart() != LayoutSwitcherRecords::BufStart::clean, ManualInputTextCauseV1::layout);
    // The decision may refuse or answer with another kind of action. From here on its own
    // replacement is used rather than the text proposed to it.
    const ManualInputTextActionV1& action = decision.textAction();
    if (action.kind != ManualInputTextActionV1::Kind::replaceToken ||
        action.cause != ManualInputTextCauseV1::layout) {
        return false;
    }
    const std::string replacement = action.replacement;
    const std::string id = platform::Uuid::unique().text();
    // Read before any switch is requested, so the correction record keeps the source the word was
    // typed in.
    const std::optional<std::string> previousSource = parts_.keyTruth.currentSourceID();
    const std::optional<LeftoverLatin> leftover =
        LeftoverLatin::find(parts_.typing, parts_.sourceWatch, parts_.words, target);
    const std::string typed = parts_.typing.buf();
    const std::string frontName = parts_.frontmost.frontmostAppName();
    // count and written may also cover a leftover Latin letter to the left of the word.
    // replacement stays the word alone, because that is what the buffer tracks.
    auto [count, written] = LeftoverLatin::extendCorrection(erase, replacement, leftover, false);
    // With a sink installed the field, the source and the audit are left alone, but the flip's
    // state below is still updated as if the text had been written.
    if (parts_.correctionSink) {
        parts_.correctionSink(CorrectionEvent{count, false, typed, replacement, target, true, false,
                                              LayoutSwitcherRecords::CorrectionKind::layout,
                                              decision.reasonCodes(), leftover});
    } else {
        parts_.probes.shadowFieldGuard(
            "LIVE flip", (leftover ? leftover->typedWithSpace() : "") + slashes.lead + slashes.core, written);
        // The callback captures this local by reference and the result is read right after the
        // call, so replaceText has to report before it returns.
        bool delivered = false;
        parts_.writes.replaceText(
            count, written, true,
            [&delivered](bool done, LayoutFieldWrites::ReplaceRoute) { delivered = done; });
        // Leaving here keeps the buffer, the source and the last correction in step with a field
        // that still shows the raw keys.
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
    // Later keys need converting whenever no switch was scheduled, since they still arrive in the
    // old layout. With a switch under way, the tailBridge rule decides whether the keys typed
    // before it lands are bridged.
    bool bridge = true;
    std::optional<std::string> targetSourceID;
    if (decision.sourceAction().kind == ManualInputSourceActionV1::Kind::selectExact) {
        const std::string sourceID = decision.sourceAction().sourceID;
        targetSourceID = sourceID;
        if (!parts_.correctionSink) {
            scheduled = parts_.selection.selectInputSource(
                sourceID, false,
                LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::typingCorrection),
                [this, alive = std::weak_ptr<const int>(lifetime_), id, sourceID](bool arrived) {
                    // The arrival may be reported after this object is gone. lifetime_ dies with
                    // the object, so an expired pointer means `this` must not be touched.
                    if (!alive.expired()) {
                        parts_.typing.noteCorrectionArrival(id, sourceID, arrived);
                    }
                });
            bridge = !scheduled || LayoutRules::tailBridge();
        }
    }
    const double at = now();
    if (bridge) {
        active_ = true;
        layout_ = target;
        lastActivityAt_ = at;
    }
    // From now on the buffer mirrors the converted text in the field, and the undo paths measure
    // what to erase from it. The raw keys survive in raw_.
    parts_.typing.setBuf(replacement);
    // Set even when no bridge is needed: the word can still be taken back although later keys pass
    // through unconverted.
    flippedWord_ = true;
    conversionID_ = id;
    leftover_ = leftover;
    target_ = target;
    // The language of the source in use comes first; the language judged from the word is the
    // fallback when that source maps to none.
    const std::string from = ManualInputSourceProfileV1::languageForSourceID(previousSource).value_or(lang);
    parts_.typing.setLastCorrection(LayoutSwitcherRecords::PendingCorrection{
        id, typed, replacement, from, previousSource, targetSourceID, std::nullopt, false,
        LayoutSwitcherRecords::CorrectionKind::layout, ManualInputAutomaticPhaseV1::live, frontName, at,
        leftover});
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
    if (!parts_.correctionSink) {
        // The last grapheme is cut off because that key never reached the field: for "ghbdtn" the
        // audit is told that "ghbdt" stood there before.
        parts_.deliveryAudit.scheduleTypedTextAudit(
            replacement, typed.substr(0, typed.size() - platform::Text::lastGrapheme(typed).size()),
            frontName);
    }
    parts_.flipThen.openFlipProbe(liveCount(replacement));
    return true;
}

// Expects the raw key to be the last character of the buffer. Both branches type the key
// themselves, so the caller must swallow it.
bool LayoutLiveFlip::typeLiveKey(const std::string& ch) {
    lastActivityAt_ = now();
    std::optional<std::string> from;
    // A single character is weak evidence of its layout, so the recorded key truth is preferred
    // when a rule allows it and one exists.
    if ((LayoutRules::bridgeKeyTruth() || LayoutRules::truthFromKeys()) && parts_.keyTruth.lastKeyTruth()) {
        from = parts_.keyTruth.lastKeyTruth();
    } else {
        from = parts_.tests.languageOfWord(ch);
    }
    // With no language found, the key is taken to be in the live layout already; a failed
    // conversion falls back to the key itself.
    const std::string fromLanguage = from.value_or(layout_);
    const std::string converted = LayoutMaps::convert(ch, fromLanguage, layout_).value_or(ch);
    const bool typedLetter = LayoutText::isLetter(ch);
    const bool convertedLetter = LayoutText::isLetter(converted);
    // A sign counts when either side is a letter, because the same key can be a sign in one layout
    // and a letter in the other: "," on a US keyboard is "б" on the Russian one.
    bool converts = typedLetter || convertedLetter || converted == "," || converted == ".";
    converts = converts || (layout_ == "en" && converted == "@" && ch != "@");
    // Reached only by signs that map to other signs. Those listed in punctAll stay as typed unless
    // mirrorPunctAll is on.
    if (!converts && LayoutRules::mirrorPunctOn() && !typedLetter && converted != ch && !convertedLetter) {
        converts = LayoutRules::mirrorPunctAll() || !LayoutWordLists::punctAll().contains(ch);
    }
    if (converts) {
        // The raw key is swapped for its converted form, so the buffer keeps matching the field.
        // An unconverted key is already there as it should be.
        if (!parts_.typing.buf().empty()) {
            parts_.typing.dropLastBufCharacter();
        }
        parts_.typing.appendToBuf(converted);
        parts_.writes.typeText(converted, TextWriteOrigin::layout);
    } else {
        parts_.writes.typeText(ch, TextWriteOrigin::layout);
    }
    return true;
}

// On failure the flip's state stays, since the converted word still stands in the field. On
// success the caller must put the raw text into the buffer itself.
bool LayoutLiveFlip::takeBackLiveFlip(std::int64_t erase, const std::string& text, const std::string& line) {
    bool delivered = false;
    parts_.writes.replaceText(erase, text, true,
                              [&delivered](bool done, LayoutFieldWrites::ReplaceRoute) { delivered = done; });
    if (!delivered) {
        Log::write(line + " did not reach the field");
        return false;
    }
    Log::write(line);
    // The flip no longer stands in the field: a Command-Z has nothing of it to take back.
    if (parts_.typing.lastCorrection() && parts_.typing.lastCorrection()->id == conversionID_) {
        parts_.typing.setLastCorrection(std::nullopt);
    }
    active_ = false;
    flippedWord_ = false;
    return true;
}

// Both the buffer and raw_ must already include the code key. After "ghbdtn" became "привет",
// pressing "1" makes the buffer "привет1": 6 characters are erased, as the seventh is not in the
// field yet, and "ghbdtn1" is written. A raw_ of one character is just the key itself, with
// nothing to restore.
bool LayoutLiveFlip::undoLiveOnCodeKey(const std::string& ch) {
    if (!LayoutRules::codeUndo() || !flippedWord_ || !parts_.tests.hasDigitOrCodeSign(ch) ||
        liveCount(raw_) <= 1) {
        return false;
    }
    // Used for the log line only: the buffer without the pending key, which is what the field
    // shows.
    const std::string shown = parts_.typing.buf().substr(
        0, parts_.typing.buf().size() - platform::Text::lastGrapheme(parts_.typing.buf()).size());
    if (!takeBackLiveFlip(liveCount(parts_.typing.buf()) - 1, raw_,
                          "layout: LIVE undo " + Log::userText(shown) + " -> " + Log::userText(raw_) +
                              " (code evidence «" + ch + "»)")) {
        return false;
    }
    parts_.typing.setBuf(raw_);
    // Without this veto the next letter could make applyLiveFlip convert the same word again.
    retypeVeto_ = true;
    return true;
}

// The raw text is rebuilt by mapping the buffer back rather than taken from raw_, and false leaves
// the boundary key to its usual handling.
bool LayoutLiveFlip::revertLiveFlipByDictionary(const std::string& boundary) {
    if (!LayoutRules::liveDictRevert() || !flippedWord_ || parts_.typing.buf().empty() || target_.empty()) {
        return false;
    }
    const std::string other = target_ == "ru" ? "en" : "ru";
    const std::optional<std::string> raw = LayoutMaps::convert(parts_.typing.buf(), target_, other);
    if (!raw) {
        return false;
    }
    // Signs around the word are split off so that they do not hide it from the dictionary lookup.
    const LayoutWordTests::Split split = parts_.tests.splitPunctuation(
        *raw, LayoutWordLists::punctAll(), other, LayoutRules::leadingSignLetter());
    if (split.core.empty() || parts_.words.isKnownWord(LayoutText::lowercased(split.core), other) != true) {
        return false;
    }
    // The core is converted forward again to test the flipped reading. If both readings are known
    // words the flip stands; a reading that contains anything but letters does not count as a
    // word.
    const std::optional<std::string> back = LayoutMaps::convert(split.core, other, target_);
    if (!back) {
        return false;
    }
    if (LayoutText::isOnlyLetters(*back) &&
        parts_.words.isKnownWord(LayoutText::lowercased(*back), target_) == true) {
        return false;
    }
    // Moved out, so the leftover letter is put back at most once.
    const std::optional<LeftoverLatin> leftover = std::exchange(leftover_, std::nullopt);
    // The whole buffer is erased, without the minus one used elsewhere, because the boundary key
    // is not part of it.
    auto [count, text] =
        LeftoverLatin::extendCorrection(liveCount(parts_.typing.buf()), *raw, leftover, true);
    if (!takeBackLiveFlip(count, text,
                          "layout: LIVE undo " + Log::userText(parts_.typing.buf()) + " -> " +
                              Log::userText(split.lead + split.core + split.trail) +
                              " (dictionary evidence)")) {
        return false;
    }
    // Comes after the restored word is in place, as the boundary belongs behind it.
    parts_.writes.retypeBoundary(boundary);
    parts_.typing.setBuf(*raw);
    return true;
}

// The peak grows only when raw_ becomes strictly longer. If "ghbdtn" is cut to "ghbd" and "xy" is
// typed, raw_ has 6 characters again and the peak stays "ghbdtn".
void LayoutLiveFlip::noteTyped(const std::string& ch) {
    raw_ += ch;
    if (LayoutText::graphemeCount(raw_) > LayoutText::graphemeCount(rawPeak_)) {
        rawPeak_ = raw_;
    }
}

void LayoutLiveFlip::noteBackspace(bool erasedInWord, bool wordEmpty) {
    // raw_ follows deletions only while the codeUndo rule is on; one whole grapheme goes, which
    // may be several bytes.
    if (erasedInWord && LayoutRules::codeUndo() && !raw_.empty()) {
        raw_.resize(raw_.size() - platform::Text::lastGrapheme(raw_).size());
    }
    if (active_ && wordEmpty) {
        active_ = false;
    }
    // Erasing a flipped word completely is taken as rejecting the flip: the retyped word is left
    // alone and a disagreement is noted. It is noted under rawPeak_, since raw_ may be empty by
    // now.
    if (flippedWord_ && wordEmpty) {
        retypeVeto_ = true;
        flippedWord_ = false;
        parts_.disagreements.noteDisagreement(rawPeak_, "live word erased to empty", conversionID_,
                                              LayoutRules::vetoStrikeLimit());
    }
}

void LayoutLiveFlip::closeWord(const std::string& word, bool lineEnd) {
    active_ = false;
    // Must run before clear(), which wipes raw_ and flippedWord_.
    if (flippedWord_ && !lineEnd) {
        parts_.typing.setLastConversionForVeto(LastLayoutConversion{conversionID_, raw_, word, now()});
    }
    clear();
}

// conversionID_ and layout_ keep their values, so the last flip's id can still be read after the
// word has ended.
void LayoutLiveFlip::clear() {
    active_ = false;
    flippedWord_ = false;
    retypeVeto_ = false;
    raw_.clear();
    rawPeak_.clear();
    target_.clear();
    leftover_.reset();
}

// target_ and leftover_ are left in place; with flippedWord_ false, revertLiveFlipByDictionary
// returns before it reads them.
void LayoutLiveFlip::dropWord() {
    raw_.clear();
    rawPeak_.clear();
    active_ = false;
    flippedWord_ = false;
    retypeVeto_ = false;
}

// raw_ and its peak are kept, so keys noted later extend the same record.
void LayoutLiveFlip::vetoRetype() {
    active_ = false;
    flippedWord_ = false;
    retypeVeto_ = true;
}

void LayoutLiveFlip::vetoRetypeByHand() {
    vetoRetype();
    raw_.clear();
    rawPeak_.clear();
}

void LayoutLiveFlip::releaseIfIdle() {
    // Only an active bridge times out, and only after more than idleLimit seconds. A flipped word
    // without a bridge is not touched.
    if (active_ && now() - lastActivityAt_ > idleLimit) {
        Log::write("⚠ watchdog: liveActive without activity >30s — resetting (buf=" +
                   Log::userText(parts_.typing.buf()) + " liveLayout=" + layout_ + ")");
        active_ = false;
        parts_.typing.clearBuf();
        parts_.typing.clearLeftOfWord();
    }
}

void LayoutLiveFlip::saveTo(FieldContext& context) const {
    context.liveActive = active_;
    context.liveFlippedWord = flippedWord_;
    context.liveRetypeVeto = retypeVeto_;
    context.liveRaw = raw_;
    context.liveRawPeak = rawPeak_;
    context.liveFlipTarget = target_;
}

// Assigns the fields directly instead of going through clear() or noteBackspace(), so moving
// between contexts never counts as a rejected flip.
void LayoutLiveFlip::restoreFrom(const FieldContext& context) {
    active_ = context.liveActive;
    flippedWord_ = context.liveFlippedWord;
    retypeVeto_ = context.liveRetypeVeto;
    raw_ = context.liveRaw;
    rawPeak_ = context.liveRawPeak;
    target_ = context.liveFlipTarget;
}

} // namespace marlet
