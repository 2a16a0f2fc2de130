/*
 * Feeds typed characters into the word buffer in typing_ and, at a space, tab or line end, decides
 * what becomes of the finished word. ingest handles a character inside a word and may flip the
 * unfinished word through live_; a boundary goes to closeWord, which may first revert such a flip
 * and then has judgeClosedWord settle the word. A true result means the key is consumed, false
 * lets it through. Both paths share typing_, so the order in which it is read, cleared and updated
 * decides what the later checks see.
 */
#include "common/Log.hpp"
#include "layout/EditRights.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ShadowCoreV2.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

bool isBoundary(std::string_view ch) {
    return ch == " " || ch == "\t" || ch == "\n" || ch == "\r";
}

bool isLineEnd(std::string_view ch) {
    return ch == "\n" || ch == "\r";
}

bool isSingleAsciiLetter(std::string_view word) {
    // Punctuation is dropped first, so "a," counts as one letter. A Cyrillic letter takes two
    // bytes in UTF-8 and already fails the size test.
    std::string letters = LayoutText::lettersOnly(word);
    return letters.size() == 1 &&
           ((letters[0] >= 'a' && letters[0] <= 'z') || (letters[0] >= 'A' && letters[0] <= 'Z'));
}

} // namespace

bool LayoutSwitcher::ingest(const std::string& ch) {
    if (isBoundary(ch)) {
        return closeWord(ch);
    }
    typing_.setBsEmptyRun(0);
    typing_.setCapErased(false);
    typing_.setAtSentenceStart(false);
    typing_.appendToBuf(ch);
    typing_.appendTypedLine(ch);
    // A pending start waits while the buffer start is mod: "a" leaves it waiting, and "ab", with
    // two letters, makes it the buffer's start. If the start is no longer mod, the pending one is
    // dropped.
    if (typing_.keySwitchPendingStart()) {
        if (typing_.bufStart() != BufStart::mod) {
            typing_.setKeySwitchPendingStart(std::nullopt);
        } else if (LayoutText::graphemeCount(LayoutText::lettersOnly(typing_.buf())) > 1) {
            typing_.setBufStart(*typing_.keySwitchPendingStart());
            typing_.setKeySwitchPendingStart(std::nullopt);
        }
    }
    live_.noteTyped(ch);
    const std::size_t length = LayoutText::graphemeCount(typing_.buf());
    // The character is already in the buffer, so length 1 means it opened the word; later letters
    // do not probe again.
    if (EditRights{typing_.bufStart()}.isEditStart() && length == 1 && LayoutText::isLetter(typing_.buf())) {
        probes_.probeFieldAfterEditStart();
    }
    // The third character ends the editing state. A word closed at one or two characters keeps the
    // flag, and judgeClosedWord then leaves it uncorrected.
    if (length > 2) {
        typing_.setEditingExisting(false);
    }
    if (length > LayoutTypingState::bufCap) {
        Log::write("layout/buf: reset >64 chars (boundary) - diagnostics, not a rule");
        typing_.clearBuf();
        live_.dropWord();
        typing_.clearLeftOfWord();
        return false;
    }
    // Undoing comes before the active branch, which returns in every case and would leave the undo
    // unreached.
    if (live_.flippedWord() && live_.undoLiveOnCodeKey(ch)) {
        return true;
    }
    if (live_.active()) {
        flipThen_.flipProbeLetter();
        return live_.typeLiveKey(ch);
    }
    if (!liveConvertEnabled()) {
        return false;
    }
    ShadowCoreV2* shadow = ShadowCoreV2::shared();
    // Evidence is gathered before applyLiveFlip so that it describes the word as typed. The shadow
    // is then told the outcome, but only applyLiveFlip decides the return value.
    std::optional<EvidenceModelV2> evidence =
        shadow ? std::optional(shadow->evidence(typing_.buf(), std::nullopt, typing_.bufStart(), *this))
               : std::nullopt;
    const bool flipped = live_.applyLiveFlip();
    if (evidence) {
        shadow->shadowLive(*evidence, flipped, *this);
    }
    return flipped;
}

// The boundary key waits in the tap while the word is judged. A revert typed before it lets it through
// ahead of the revert's erase, which then took the boundary and left a letter of the flip in front of
// the word; so the revert types the boundary itself and the key is consumed.
bool LayoutSwitcher::closeWord(const std::string& ch) {
    const bool reverted = live_.flippedWord() && live_.revertLiveFlipByDictionary(ch);
    // judgeClosedWord stands left of the || so that it runs even after a revert; the other way
    // round, a revert would skip clearing the buffer and recording the word.
    return judgeClosedWord(ch, reverted) || reverted;
}

// Copies the word's state, resets typing_ for the next word, then takes the first case that fits:
// line end, live word, word tail, empty word, starter, edited word, ordinary word. Every exit
// passes through rememberBoundaryWord. boundaryDelivered tells the correction that a revert has
// already typed the boundary.
bool LayoutSwitcher::judgeClosedWord(const std::string& ch, bool boundaryDelivered) {
    const std::string word = typing_.buf();
    // The neighbour must be read before the next line clears it. It stays available as the
    // boundary neighbour during judging, until rememberBoundaryWord removes it.
    const std::optional<std::string> left = word.empty() ? std::nullopt : typing_.tokenLeftNeighbour();
    typing_.setTokenLeftNeighbour(std::nullopt);
    typing_.setBoundaryTokenLeftNeighbour(left);
    typing_.clearBuf();
    typing_.noteWordTyped();
    const bool wasLive = live_.active();
    if (wasLive) {
        flipThen_.closeFlipProbe("boundary");
    }
    live_.closeWord(word, isLineEnd(ch));
    const bool wasEditing = typing_.editingExisting();
    typing_.setEditingExisting(false);
    const BufStart start = typing_.bufStart();
    typing_.setBufStart(BufStart::clean);
    typing_.setKeySwitchPendingStart(std::nullopt);

    std::optional<std::string> tailLang;
    if (!word.empty() && !wasLive) {
        tailLang = wordTests_.sharedLetterLanguage(word, left, LayoutRules::gluedTail());
    }
    if (tailLang) {
        typing_.noteVeto("word-tail");
        Log::write("layout/gate: " + Log::userText(word) + " is flush against a " + *tailLang +
                   " letter and reads " + *tailLang + " - the tail of a word, keep (R65" +
                   (wasEditing ? "; kept by the short-tail rule anyway)" : ")"));
        typing_.setUndoneWordPrefix(std::nullopt);
    }
    // Uses the saved word and start, because typing_ has already been reset to an empty buffer and
    // a clean start.
    auto judged = [&](bool lineEnd) {
        ShadowCoreV2* shadow = ShadowCoreV2::shared();
        std::optional<EvidenceModelV2> evidence =
            shadow ? std::optional(shadow->evidence(word, ch, start, *this)) : std::nullopt;
        const bool verdict = correction_.evaluateWord(word, ch, start, lineEnd, false, boundaryDelivered);
        if (evidence) {
            shadow->shadowBoundary(*evidence, verdict, *this);
        }
        return verdict;
    };
    auto typedWord = [&](bool startedClean) {
        return TypedWord{word, ch, frontmost_.cachedFrontmostAppName(), startedClean, false};
    };

    if (isLineEnd(ch)) {
        typing_.resetTypedLine();
        // judged comes last in the chain, so an empty, live, edited or tail word is never
        // evaluated. It also runs before the language and previous word are cleared below, which
        // keeps the old line's context out of the next line.
        const bool verdict = !word.empty() && !wasLive && !wasEditing && !tailLang && judged(true);
        typing_.setRecentLang(std::nullopt);
        typing_.setPrevWord("");
        typing_.setPrevBoundary(ch);
        typing_.setAtSentenceStart(true);
        rememberBoundaryWord(word, ch);
        return verdict;
    }
    // A token without letters, such as "42", is left out of the statistics.
    if (!LayoutText::lettersOnly(word).empty()) {
        std::optional<std::string> language = wasLive && !live_.layout().empty()
                                                  ? std::optional(live_.layout())
                                                  : wordTests_.languageOfWord(word);
        LayoutAppStats::shared().noteWord(language, isSingleAsciiLetter(word));
    }
    if (wasLive) {
        typing_.setRecentLang(live_.layout().empty() ? std::nullopt : std::optional(live_.layout()));
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (tailLang) {
        typing_.setRecentLang(tailLang);
        typing_.setPrevWord(
            LayoutText::lowercased(wordTests_
                                       .splitPunctuation(word, LayoutWordLists::punctAll(), *tailLang,
                                                         LayoutRules::leadingSignLetter())
                                       .core));
        typing_.setAtSentenceStart(LayoutTypingState::endsSentence(word));
        typing_.setPrevBoundary(ch);
        typing_.appendTypedLine(ch);
        if (!typing_.lastCorrection() && ch == " ") {
            typing_.setLastTypedWord(typedWord(false));
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (word.empty()) {
        rememberBoundaryWord(word, ch);
        return false;
    }
    // A true answer here ends the handling: the key passes through and the word is not evaluated
    // for correction.
    if (starter_.beginStarterCheck(word, ch, start, false)) {
        typing_.setPrevWord(LayoutText::lowercased(word));
        if (starter_.shortWordReading(word, "ru")) {
            typing_.setRecentLang(wordTests_.languageOfWord(word));
        }
        typing_.setPrevBoundary(ch);
        typing_.appendTypedLine(ch);
        typing_.setLastTypedWord(typedWord(false));
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (wasEditing) {
        if (std::optional<std::string> language = wordTests_.languageOfWord(word)) {
            typing_.setRecentLang(language);
        }
        Log::userTextLazy(
            [&] { return "layout: [" + word + "] tail correction (≤2 chars after Backspace) → keep"; });
        if (ch == " " && starter_.soloLetterReading(word)) {
            (void)starter_.beginStarterCheck(word, ch, start, true);
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    typing_.setAtSentenceStart(LayoutTypingState::endsSentence(word));
    const bool verdict = judged(false);
    // Set only after judging, so that during it the previous boundary is still the one in front of
    // this word.
    typing_.setPrevBoundary(ch);
    typing_.appendTypedLine(ch);
    if (!verdict) {
        if (!typing_.lastCorrection() && ch == " ") {
            typing_.setLastTypedWord(typedWord(start == BufStart::clean));
        }
        // A kept word that did not start clean still gets a starter check; its answer is ignored
        // and the key passes through.
        if (start != BufStart::clean) {
            (void)starter_.beginStarterCheck(word, ch, start, true);
        }
    }
    rememberBoundaryWord(word, ch);
    return verdict;
}

void LayoutSwitcher::rememberBoundaryWord(const std::string& word, const std::string& boundary) {
    typing_.setBoundaryTokenLeftNeighbour(std::nullopt);
    // After a boundary correction the converted text is remembered as the left context, in place
    // of the letters that were typed.
    const bool correctedHere =
        typing_.lastCorrection() && typing_.lastCorrection()->phase == ManualInputAutomaticPhaseV1::boundary;
    typing_.noteLeftOfWord(correctedHere ? typing_.lastCorrection()->converted : word, boundary);
}

} // namespace marlet
