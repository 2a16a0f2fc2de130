#include "common/Log.hpp"
#include "layout/EditRights.hpp"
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

constexpr std::array<std::string_view, 7> sentenceClosers{"\"", "»", ")", "'", "”", "“", "]"};
constexpr std::array<std::string_view, 4> sentenceEnds{".", "!", "?", "…"};

bool isBoundary(std::string_view ch) {
    return ch == " " || ch == "\t" || ch == "\n" || ch == "\r";
}

bool isLineEnd(std::string_view ch) {
    return ch == "\n" || ch == "\r";
}

// Control characters and the private-use range of the arrow and function keys.
bool holdsKeyOrControlCharacter(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) {
        return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0xF700 && c <= 0xF8FF);
    });
}

bool isSingleAsciiLetter(std::string_view word) {
    std::string letters = LayoutText::lettersOnly(word);
    return letters.size() == 1 &&
           ((letters[0] >= 'a' && letters[0] <= 'z') || (letters[0] >= 'A' && letters[0] <= 'Z'));
}

} // namespace

bool LayoutSwitcher::endsSentence(std::string_view word) {
    std::vector<std::string> characters = Text::graphemes(word);
    while (!characters.empty() &&
           std::ranges::find(sentenceClosers, characters.back()) != sentenceClosers.end()) {
        characters.pop_back();
    }
    return !characters.empty() && std::ranges::find(sentenceEnds, characters.back()) != sentenceEnds.end();
}

std::optional<std::string> LayoutSwitcher::leftNeighbourCharacter() const {
    if (leftOfWord.text.empty() || leftOfWord.at < generations_.lastWriteAt() ||
        leftOfWord.app != frontmost_.frontmostApp().bundle) {
        return std::nullopt;
    }
    return Text::lastGrapheme(leftOfWord.text);
}

bool LayoutSwitcher::ingest(const std::string& ch) {
    if (isBoundary(ch)) {
        return closeWord(ch);
    }
    bsEmptyRun = 0;
    capErased = false;
    atSentenceStart = false;
    buf += ch;
    appendTypedLine(ch);
    if (keySwitchPendingStart) {
        if (bufStart != BufStart::mod) {
            keySwitchPendingStart.reset();
        } else if (LayoutText::graphemeCount(LayoutText::lettersOnly(buf)) > 1) {
            setBufStart(*keySwitchPendingStart);
            keySwitchPendingStart.reset();
        }
    }
    liveRaw += ch;
    if (LayoutText::graphemeCount(liveRaw) > LayoutText::graphemeCount(liveRawPeak)) {
        liveRawPeak = liveRaw;
    }
    const std::size_t length = LayoutText::graphemeCount(buf);
    if (EditRights{bufStart}.isEditStart() && length == 1 && LayoutText::isLetter(buf)) {
        probeFieldAfterEditStart();
    }
    if (length > 2) {
        editingExisting = false;
    }
    if (length > bufCap) {
        Log::write("layout/buf: reset >64 chars (boundary) - diagnostics, not a rule");
        buf.clear();
        liveRaw.clear();
        liveRawPeak.clear();
        liveActive = false;
        liveFlippedWord = false;
        liveRetypeVeto = false;
        leftOfWord = LeftOfWord{};
        return false;
    }
    if (liveFlippedWord && undoLiveOnCodeKey(ch)) {
        return true;
    }
    if (liveActive) {
        flipProbeLetter();
        return typeLiveKey(ch);
    }
    if (!liveConvertEnabled()) {
        return false;
    }
    ShadowCoreV2* shadow = ShadowCoreV2::shared();
    std::optional<EvidenceModelV2> evidence =
        shadow ? std::optional(shadow->evidence(buf, std::nullopt, bufStart, *this)) : std::nullopt;
    const bool flipped = applyLiveFlip();
    if (evidence) {
        shadow->shadowLive(*evidence, flipped, *this);
    }
    return flipped;
}

// The boundary key waits in the tap while the word is judged. A revert typed before it lets it through
// ahead of the revert's erase, which then took the boundary and left a letter of the flip in front of
// the word; so the revert types the boundary itself and the key is consumed.
bool LayoutSwitcher::closeWord(const std::string& ch) {
    const bool reverted = liveFlippedWord && revertLiveFlipByDictionary(ch);
    return judgeClosedWord(ch, reverted) || reverted;
}

bool LayoutSwitcher::judgeClosedWord(const std::string& ch, bool boundaryDelivered) {
    const std::string word = buf;
    const std::optional<std::string> left = word.empty() ? std::nullopt : tokenLeftNeighbour;
    tokenLeftNeighbour.reset();
    boundaryTokenLeftNeighbour = left;
    buf.clear();
    ++wordsTyped;
    const bool wasLive = liveActive;
    if (wasLive) {
        closeFlipProbe("boundary");
    }
    liveActive = false;
    if (liveFlippedWord && !isLineEnd(ch)) {
        lastConversionForVeto = LastLayoutConversion{liveFlipConversionID, liveRaw, word, now()};
    }
    liveFlippedWord = false;
    liveRetypeVeto = false;
    liveRaw.clear();
    liveRawPeak.clear();
    liveFlipTarget.clear();
    liveFlipLeftover.reset();
    const bool wasEditing = editingExisting;
    editingExisting = false;
    const BufStart start = bufStart;
    setBufStart(BufStart::clean);
    keySwitchPendingStart.reset();

    std::optional<std::string> tailLang;
    if (!word.empty() && !wasLive) {
        tailLang = sharedLetterLanguage(word, left, LayoutRules::gluedTail());
    }
    if (tailLang) {
        noteVeto("word-tail");
        Log::write("layout/gate: " + Log::userText(word) + " is flush against a " + *tailLang +
                   " letter and reads " + *tailLang + " - the tail of a word, keep (R65" +
                   (wasEditing ? "; kept by the short-tail rule anyway)" : ")"));
        undoneWordPrefix.reset();
    }
    auto judged = [&](bool lineEnd) {
        ShadowCoreV2* shadow = ShadowCoreV2::shared();
        std::optional<EvidenceModelV2> evidence =
            shadow ? std::optional(shadow->evidence(word, ch, start, *this)) : std::nullopt;
        const bool verdict = evaluateWord(word, ch, start, lineEnd, false, boundaryDelivered);
        if (evidence) {
            shadow->shadowBoundary(*evidence, verdict, *this);
        }
        return verdict;
    };
    auto typedWord = [&](bool startedClean) {
        return TypedWord{word, ch, frontmost_.cachedFrontmostAppName(), startedClean, false};
    };

    if (isLineEnd(ch)) {
        resetTypedLine();
        const bool verdict = !word.empty() && !wasLive && !wasEditing && !tailLang && judged(true);
        recentLang.reset();
        setPrevWord("");
        setPrevBoundary(ch);
        atSentenceStart = true;
        rememberBoundaryWord(word, ch);
        return verdict;
    }
    if (!LayoutText::lettersOnly(word).empty()) {
        std::optional<std::string> language =
            wasLive && !liveLayout.empty() ? std::optional(liveLayout) : languageOfWord(word);
        noteWordForAppStats(language, isSingleAsciiLetter(word));
    }
    if (wasLive) {
        recentLang = liveLayout.empty() ? std::nullopt : std::optional(liveLayout);
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (tailLang) {
        recentLang = tailLang;
        setPrevWord(LayoutText::lowercased(
            splitPunctuation(word, LayoutWordLists::punctAll(), *tailLang, LayoutRules::leadingSignLetter())
                .core));
        atSentenceStart = endsSentence(word);
        setPrevBoundary(ch);
        appendTypedLine(ch);
        if (!lastCorrection && ch == " ") {
            lastTypedWord = typedWord(false);
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (word.empty()) {
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (beginStarterCheck(word, ch, start, false)) {
        setPrevWord(LayoutText::lowercased(word));
        if (shortWordReading(word, "ru")) {
            recentLang = languageOfWord(word);
        }
        setPrevBoundary(ch);
        appendTypedLine(ch);
        lastTypedWord = typedWord(false);
        rememberBoundaryWord(word, ch);
        return false;
    }
    if (wasEditing) {
        if (std::optional<std::string> language = languageOfWord(word)) {
            recentLang = language;
        }
        Log::userTextLazy(
            [&] { return "layout: [" + word + "] tail correction (≤2 chars after Backspace) → keep"; });
        if (ch == " " && soloLetterReading(word)) {
            (void)beginStarterCheck(word, ch, start, true);
        }
        rememberBoundaryWord(word, ch);
        return false;
    }
    atSentenceStart = endsSentence(word);
    const bool verdict = judged(false);
    setPrevBoundary(ch);
    appendTypedLine(ch);
    if (!verdict) {
        if (!lastCorrection && ch == " ") {
            lastTypedWord = typedWord(start == BufStart::clean);
        }
        if (start != BufStart::clean) {
            (void)beginStarterCheck(word, ch, start, true);
        }
    }
    rememberBoundaryWord(word, ch);
    return verdict;
}

void LayoutSwitcher::rememberBoundaryWord(const std::string& word, const std::string& boundary) {
    boundaryTokenLeftNeighbour.reset();
    const bool correctedHere =
        lastCorrection && lastCorrection->phase == ManualInputAutomaticPhaseV1::boundary;
    noteLeftOfWord(correctedHere ? lastCorrection->converted : word, boundary);
}

void LayoutSwitcher::noteLeftOfWord(const std::string& text, const std::string& boundary) {
    if (boundary != " " || holdsKeyOrControlCharacter(text)) {
        leftOfWord = LeftOfWord{};
        return;
    }
    std::optional<std::string> app = frontmost_.frontmostApp().bundle;
    const bool trusted = leftOfWord.at >= generations_.lastWriteAt() && leftOfWord.app == app;
    std::vector<std::string> characters = Text::graphemes((trusted ? leftOfWord.text : "") + text + " ");
    if (characters.size() > leftOfWordCap) {
        characters.erase(characters.begin(), characters.end() - static_cast<std::ptrdiff_t>(leftOfWordCap));
    }
    leftOfWord = LeftOfWord{LayoutText::joined(characters, 0, characters.size()), now(), app};
    leftoverArm = LeftoverArm{TextWriteTrace::writeCount(), leftOfWord.at};
}

} // namespace marlet
