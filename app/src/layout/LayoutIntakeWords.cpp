/*
 * Builds words out of single characters and decides what happens to a word when a space, tab or
 * line end closes it. ingest fills the buffer and may convert the word while it is typed; a
 * boundary goes through closeWord to judgeClosedWord. That method first copies and resets the
 * word's state, then takes one path: line end, live word, word tail, empty word, starter check,
 * edit or full judgement. Every path ends in rememberBoundaryWord, which stores what now stands
 * left of the caret for the next word. A true answer means that the key is consumed.
 */
#include "common/Log.hpp"
#include "layout/EditRights.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutCaretAdoption.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutFieldDiagnostics.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFlipThenProbe.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutIntake.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutStarterCheck.hpp"
#include "layout/LayoutSwitchChords.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutUndo.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ShadowCoreV2.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

// Punctuation is no boundary: a comma or full stop stays in the buffer as part of the word.
bool isBoundary(std::string_view ch) {
    return ch == " " || ch == "\t" || ch == "\n" || ch == "\r";
}

bool isLineEnd(std::string_view ch) {
    return ch == "\n" || ch == "\r";
}

// Other signs are ignored, so "a," passes. A Cyrillic letter takes two bytes in UTF-8 and fails
// the size test.
bool isSingleAsciiLetter(std::string_view word) {
    std::string letters = LayoutText::lettersOnly(word);
    return letters.size() == 1 &&
           ((letters[0] >= 'a' && letters[0] <= 'z') || (letters[0] >= 'A' && letters[0] <= 'Z'));
}

} // namespace

// Adds one grapheme to the word and lets the live part act on it. The buffer is updated before the
// live calls, so they see the word with the new character in it.
bool LayoutIntake::ingest(const std::string& ch) {
    if (isBoundary(ch)) {
        return closeWord(ch);
    }
    parts_.typing.setBsEmptyRun(0);
    parts_.typing.setCapErased(false);
    parts_.typing.setAtSentenceStart(false);
    parts_.typing.appendToBuf(ch);
    parts_.typing.appendTypedLine(ch);
    // The start saved by a switch chord waits for the second letter: after "п" it is still mod,
    // after "пр" it becomes the saved one. Digits and signs do not count as letters. If bufStart
    // has changed from mod in the meantime, the saved start is out of date and is dropped.
    if (parts_.typing.keySwitchPendingStart()) {
        if (parts_.typing.bufStart() != BufStart::mod) {
            parts_.typing.setKeySwitchPendingStart(std::nullopt);
        } else if (LayoutText::graphemeCount(LayoutText::lettersOnly(parts_.typing.buf())) > 1) {
            parts_.typing.setBufStart(*parts_.typing.keySwitchPendingStart());
            parts_.typing.setKeySwitchPendingStart(std::nullopt);
        }
    }
    parts_.live.noteTyped(ch);
    const std::size_t length = LayoutText::graphemeCount(parts_.typing.buf());
    // Length one limits the probe to the first character of a word, and only if that is a letter.
    if (EditRights{parts_.typing.bufStart()}.isEditStart() && length == 1 &&
        LayoutText::isLetter(parts_.typing.buf())) {
        parts_.probes.probeFieldAfterEditStart();
    }
    // Two characters after a Backspace still count as repairing an old word and are kept at the
    // boundary; with the third the word is judged like a new one.
    if (length > 2) {
        parts_.typing.setEditingExisting(false);
    }
    // Buffer, live word and left context are dropped together, so that none of them describes a
    // word the others no longer hold. Typing then goes on with an empty buffer.
    if (length > LayoutTypingState::bufCap) {
        Log::write("layout/buf: reset >64 chars (boundary) - diagnostics, not a rule");
        parts_.typing.clearBuf();
        parts_.live.dropWord();
        parts_.typing.clearLeftOfWord();
        return false;
    }
    // Comes before the live typing below, because a consumed undo must not also be typed as a live
    // key.
    if (parts_.live.flippedWord() && parts_.live.undoLiveOnCodeKey(ch)) {
        return true;
    }
    // Once the word is live, further letters go through typeLiveKey and applyLiveFlip is not asked
    // again.
    if (parts_.live.active()) {
        parts_.flipThen.flipProbeLetter();
        return parts_.live.typeLiveKey(ch);
    }
    if (!LayoutSwitchSettings::liveConvertEnabled()) {
        return false;
    }
    ShadowCoreV2* shadow = ShadowCoreV2::shared();
    // Collected before applyLiveFlip, which may change the state it is drawn from. The shadow
    // result does not affect the return value.
    std::optional<EvidenceModelV2> evidence =
        shadow ? std::optional(shadow->evidence(parts_.typing.buf(), std::nullopt, parts_.typing.bufStart(),
                                                parts_.typing))
               : std::nullopt;
    const bool flipped = parts_.live.applyLiveFlip();
    if (evidence) {
        shadow->shadowLive(*evidence, flipped, parts_.words);
    }
    return flipped;
}

// The boundary key waits in the tap while the word is judged. A revert typed before it lets it through
// ahead of the revert's erase, which then took the boundary and left a letter of the flip in front of
// the word; so the revert types the boundary itself and the key is consumed.
bool LayoutIntake::closeWord(const std::string& ch) {
    const bool reverted = parts_.live.flippedWord() && parts_.live.revertLiveFlipByDictionary(ch);
    // judgeClosedWord stands on the left so that it runs after a revert too; the other way round,
    // a revert would skip it and leave the closed word in the buffer.
    return judgeClosedWord(ch, reverted) || reverted;
}

// boundaryDelivered says that a revert has already typed the boundary, and evaluateWord is told
// so. The first part takes copies of the word, its start and its marks and resets them, so the
// paths below must use the copies and not the typing state.
bool LayoutIntake::judgeClosedWord(const std::string& ch, bool boundaryDelivered) {
    const std::string word = parts_.typing.buf();
    const std::optional<std::string> left = word.empty() ? std::nullopt : parts_.typing.tokenLeftNeighbour();
    parts_.typing.setTokenLeftNeighbour(std::nullopt);
    // Held only while this word is judged; rememberBoundaryWord clears it again.
    parts_.typing.setBoundaryTokenLeftNeighbour(left);
    parts_.typing.clearBuf();
    parts_.typing.noteWordTyped();
    // Read before the live part closes its word below; the flag then steers the rest of the
    // method.
    const bool wasLive = parts_.live.active();
    if (wasLive) {
        parts_.flipThen.closeFlipProbe("boundary");
    }
    parts_.live.closeWord(word, isLineEnd(ch));
    const bool wasEditing = parts_.typing.editingExisting();
    parts_.typing.setEditingExisting(false);
    const BufStart start = parts_.typing.bufStart();
    parts_.typing.setBufStart(BufStart::clean);
    parts_.typing.setKeySwitchPendingStart(std::nullopt);

    std::optional<std::string> tailLang;
    // A word that went live already has its layout, so the tail test is left out for it.
    if (!word.empty() && !wasLive) {
        tailLang = parts_.tests.sharedLetterLanguage(word, left, LayoutRules::gluedTail());
    }
    if (tailLang) {
        parts_.typing.noteVeto("word-tail");
        Log::write("layout/gate: " + Log::userText(word) + " is flush against a " + *tailLang +
                   " letter and reads " + *tailLang + " - the tail of a word, keep (R65" +
                   (wasEditing ? "; kept by the short-tail rule anyway)" : ")"));
        parts_.typing.setUndoneWordPrefix(std::nullopt);
    }
    // The evidence is taken before evaluateWord for the same reason as in ingest, and the verdict
    // alone is returned.
    auto judged = [&](bool lineEnd) {
        ShadowCoreV2* shadow = ShadowCoreV2::shared();
        std::optional<EvidenceModelV2> evidence =
            shadow ? std::optional(shadow->evidence(word, ch, start, parts_.typing)) : std::nullopt;
        const bool verdict =
            parts_.correction.evaluateWord(word, ch, start, lineEnd, false, boundaryDelivered);
        if (evidence) {
            shadow->shadowBoundary(*evidence, verdict, parts_.words);
        }
        return verdict;
    };
    auto typedWord = [&](bool startedClean) {
        return LayoutSwitcherRecords::TypedWord{word, ch, parts_.frontmost.cachedFrontmostAppName(),
                                                startedClean, false};
    };

    // The chain keeps empty, live, edited and tail words from being judged. The previous word and
    // recent language are cleared after the judgement, so evaluateWord still sees them, while the
    // next line starts without them.
    if (isLineEnd(ch)) {
        parts_.typing.resetTypedLine();
        const bool verdict = !word.empty() && !wasLive && !wasEditing && !tailLang && judged(true);
        parts_.typing.setRecentLang(std::nullopt);
        parts_.typing.setPrevWord("");
        parts_.typing.setPrevBoundary(ch);
        parts_.typing.setAtSentenceStart(true);
        rememberBoundaryWord(word, ch);
        return verdict;
    }
    // A word without letters, such as "123", is not counted. A live word is counted under its live
    // layout, other words under the language found for them.
    if (!LayoutText::lettersOnly(word).empty()) {
        std::optional<std::string> language = wasLive && !parts_.live.layout().empty()
                                                  ? std::optional(parts_.live.layout())
                                                  : parts_.tests.languageOfWord(word);
        LayoutAppStats::shared().noteWord(language, isSingleAsciiLetter(word));
    }
    // The word was handled while it was typed, so only its language is passed on as context and
    // the boundary goes through.
    if (wasLive) {
        parts_.typing.setRecentLang(parts_.live.layout().empty() ? std::nullopt
                                                                 : std::optional(parts_.live.layout()));
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (tailLang) {
        parts_.typing.setRecentLang(tailLang);
        // Stored without its punctuation and in lower case, split by the rules of the tail's
        // language.
        parts_.typing.setPrevWord(
            LayoutText::lowercased(parts_.tests
                                       .splitPunctuation(word, LayoutWordLists::punctAll(), *tailLang,
                                                         LayoutRules::leadingSignLetter())
                                       .core));
        parts_.typing.setAtSentenceStart(LayoutTypingState::endsSentence(word));
        parts_.typing.setPrevBoundary(ch);
        parts_.typing.appendTypedLine(ch);
        if (!parts_.typing.lastCorrection() && ch == " ") {
            parts_.typing.setLastTypedWord(typedWord(false));
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    // A second space in a row ends here, and the previous word and its boundary stay as the first
    // space left them.
    if (word.empty()) {
        rememberBoundaryWord(word, ch);
        return false;
    }
    // If the starter check takes the word, it is not judged here and the boundary goes through.
    // The recent language changes only for a short word with a "ru" reading; otherwise the older
    // one stays.
    if (parts_.starter.beginStarterCheck(word, ch, start, false)) {
        parts_.typing.setPrevWord(LayoutText::lowercased(word));
        if (parts_.starter.shortWordReading(word, "ru")) {
            parts_.typing.setRecentLang(parts_.tests.languageOfWord(word));
        }
        parts_.typing.setPrevBoundary(ch);
        parts_.typing.appendTypedLine(ch);
        parts_.typing.setLastTypedWord(typedWord(false));
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (wasEditing) {
        // With no language found, the recent one is kept instead of being cleared.
        if (std::optional<std::string> language = parts_.tests.languageOfWord(word)) {
            parts_.typing.setRecentLang(language);
        }
        Log::userTextLazy([&] {
            return "layout: " + Log::userText(word) + " tail correction (≤2 chars after Backspace) → keep";
        });
        // A letter standing alone still gets its check after an edit; the result is ignored
        // because the key passes either way.
        if (ch == " " && parts_.starter.soloLetterReading(word)) {
            (void)parts_.starter.beginStarterCheck(word, ch, start, true);
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    parts_.typing.setAtSentenceStart(LayoutTypingState::endsSentence(word));
    // Judged before the previous boundary is replaced, so evaluateWord sees the boundary in front
    // of this word and not the one that closes it.
    const bool verdict = judged(false);
    parts_.typing.setPrevBoundary(ch);
    parts_.typing.appendTypedLine(ch);
    if (!verdict) {
        // Only an uncorrected word closed by a space is kept as the last typed word, along with
        // whether it started clean.
        if (!parts_.typing.lastCorrection() && ch == " ") {
            parts_.typing.setLastTypedWord(typedWord(start == BufStart::clean));
        }
        if (start != BufStart::clean) {
            (void)parts_.starter.beginStarterCheck(word, ch, start, true);
        }
    }
    rememberBoundaryWord(word, ch);
    return verdict;
}

// After a correction at the boundary the converted text is what stands on screen, so that goes
// into the left context instead of the typed word. characterKey clears an older correction before
// ingest, so one found here belongs to this word.
void LayoutIntake::rememberBoundaryWord(const std::string& word, const std::string& boundary) {
    parts_.typing.setBoundaryTokenLeftNeighbour(std::nullopt);
    const bool correctedHere = parts_.typing.lastCorrection() &&
                               parts_.typing.lastCorrection()->phase == ManualInputAutomaticPhaseV1::boundary;
    parts_.typing.noteLeftOfWord(correctedHere ? parts_.typing.lastCorrection()->converted : word, boundary);
}

} // namespace marlet
