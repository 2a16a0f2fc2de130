/*
 * Keeps the word state of the focused field in step as keys, words and boundaries arrive, and
 * hands it over when the field changes. Setting the start of the word, the previous word or the
 * boundary can also clear or shift neighbouring fields, so the order of these calls matters. The
 * typed line and the text left of the word carry a time, which is compared with the last write in
 * generations_ to tell whether they can still be relied on. saveTo and restoreFrom move most of
 * the state through a FieldContext.
 */
#include "layout/LayoutTypingState.hpp"

#include "accessibility/TextWriteTrace.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutText.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

constexpr std::size_t contextWordsKept = 4;
// Compared with whole grapheme clusters, so a closer that carries a combining mark does not match.
constexpr std::array<std::string_view, 7> sentenceClosers{"\"", "»", ")", "'", "”", "“", "]"};
constexpr std::array<std::string_view, 4> sentenceEnds{".", "!", "?", "…"};

// Control characters and the private-use range of the arrow and function keys.
bool holdsKeyOrControlCharacter(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) {
        return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0xF700 && c <= 0xF8FF);
    });
}

} // namespace

LayoutTypingState::LayoutTypingState(const LayoutGenerations& generations, const LayoutFrontmostApp& frontmost)
    : generations_(generations), frontmost_(frontmost) {}

// Peels closers from the end until another character shows: for left.") the quote and the bracket
// go, and the full stop answers true. A word made only of closers runs empty and answers false.
bool LayoutTypingState::endsSentence(std::string_view word) {
    std::vector<std::string> characters = Text::graphemes(word);
    while (!characters.empty() &&
           std::ranges::find(sentenceClosers, characters.back()) != sentenceClosers.end()) {
        characters.pop_back();
    }
    return !characters.empty() && std::ranges::find(sentenceEnds, characters.back()) != sentenceEnds.end();
}

// The byte size of the last grapheme is what comes off, so a letter with its combining marks goes
// in one step.
void LayoutTypingState::dropLastBufCharacter() {
    buf_.resize(buf_.size() - Text::lastGrapheme(buf_).size());
}

// These three starts mean the caret may have moved, so the text remembered on the left no longer
// has to adjoin the new word.
void LayoutTypingState::setBufStart(BufStart start) {
    bufStart_ = start;
    if (start == BufStart::click || start == BufStart::nav || start == BufStart::mod) {
        leftOfWord_ = LeftOfWord{};
    }
}

// With "b" and "a" stored, setting "c" leaves prevWord_ "c", prevWord2_ "b" and contextWords_
// starting c, b, a. The copy into contextWords_ has to come before the final move, which empties
// the argument.
void LayoutTypingState::setPrevWord(std::string word) {
    if (word.empty()) {
        prevWord2_.clear();
        contextWords_.clear();
    } else {
        prevWord2_ = std::move(prevWord_);
        contextWords_.insert(contextWords_.begin(), word);
        if (contextWords_.size() > contextWordsKept) {
            contextWords_.resize(contextWordsKept);
        }
    }
    prevWord_ = std::move(word);
}

void LayoutTypingState::setPrevBoundary(std::optional<std::string> boundary) {
    prevBoundary_ = std::move(boundary);
    if (!prevBoundary_) {
        leftOfWord_ = LeftOfWord{};
    }
}

void LayoutTypingState::forgetPreviousWords() {
    recentLang_.reset();
    setPrevWord("");
    setPrevBoundary(std::nullopt);
}

// Arrivals can come after a newer correction was recorded; both the id and the target source must
// match, or the result would be written on the wrong one.
void LayoutTypingState::noteCorrectionArrival(const std::string& id, const std::string& sourceID, bool arrived) {
    if (lastCorrection_ && lastCorrection_->id == id && lastCorrection_->targetSourceID == sourceID) {
        lastCorrection_->didSwitch = arrived;
    }
}

void LayoutTypingState::noteVeto(std::string code) {
    lastVeto_ = code;
    // The sink runs after the note is stored and gets the local copy, so it may replace lastVeto_
    // without changing its own argument.
    if (vetoSink_) {
        vetoSink_(code);
    }
}

void LayoutTypingState::appendTypedLine(std::string_view text) {
    // A line break anywhere drops the whole line, together with what follows the break in the same
    // text.
    if (text.find_first_of("\n\r") != std::string_view::npos) {
        resetTypedLine();
        return;
    }
    if (typedLine_.empty()) {
        typedLineStartedAt_ = now();
    }
    typedLine_ += text;
    std::optional<std::size_t> added = LayoutText::simpleCount(text);
    // Once one piece is not simple the count is lost until the line is reset or restored, and each
    // append counts the whole line. A known 599 plus 1 gives 600, which is kept; one more
    // character resets the line rather than trimming it.
    typedLineLength_ = typedLineLength_ && added ? std::optional(*typedLineLength_ + *added) : std::nullopt;
    if ((typedLineLength_ ? *typedLineLength_ : LayoutText::characterCount(typedLine_)) > typedLineCap) {
        resetTypedLine();
    }
}

void LayoutTypingState::dropLastTypedLineCharacter() {
    if (!typedLine_.empty()) {
        typedLine_.resize(typedLine_.size() - Text::lastGrapheme(typedLine_).size());
        if (typedLineLength_) {
            --*typedLineLength_;
        }
    }
}

void LayoutTypingState::resetTypedLine() {
    typedLine_.clear();
    typedLineLength_ = 0;
    typedLineStartedAt_ = LayoutSwitcherRecords::distantPast;
}

// The comparison is strict: a write stamped with the same time as the line's start already
// disqualifies it.
std::optional<std::string> LayoutTypingState::cleanTypedLine() const {
    if (typedLine_.empty() || typedLine_.find_first_of("\n\r") != std::string::npos ||
        !(generations_.lastWriteAt() < typedLineStartedAt_)) {
        return std::nullopt;
    }
    return typedLine_;
}

void LayoutTypingState::dropLastLeftOfWordCharacter() {
    if (!leftOfWord_.text.empty()) {
        leftOfWord_.text.resize(leftOfWord_.text.size() - Text::lastGrapheme(leftOfWord_.text).size());
    }
}

// Text from another app, or older than the last write, gives no neighbour. Unlike the typed line,
// a stamp equal to the last write is accepted here, in line with the test in noteLeftOfWord.
std::optional<std::string> LayoutTypingState::leftNeighbourCharacter() const {
    if (leftOfWord_.text.empty() || leftOfWord_.at < generations_.lastWriteAt() ||
        leftOfWord_.app != frontmost_.frontmostApp().bundle) {
        return std::nullopt;
    }
    return Text::lastGrapheme(leftOfWord_.text);
}

void LayoutTypingState::noteLeftOfWord(const std::string& text, const std::string& boundary) {
    if (boundary != " " || holdsKeyOrControlCharacter(text)) {
        leftOfWord_ = LeftOfWord{};
        return;
    }
    std::optional<std::string> app = frontmost_.frontmostApp().bundle;
    // Old text is extended only while it is current and from the same app: "a b " and "cat" make
    // "a b cat ". Otherwise the new word starts the text alone.
    const bool trusted = leftOfWord_.at >= generations_.lastWriteAt() && leftOfWord_.app == app;
    std::vector<std::string> characters = Text::graphemes((trusted ? leftOfWord_.text : "") + text + " ");
    if (characters.size() > leftOfWordCap) {
        // The front is cut, because the characters nearest the caret are the ones read back.
        characters.erase(characters.begin(), characters.end() - static_cast<std::ptrdiff_t>(leftOfWordCap));
    }
    leftOfWord_ = LeftOfWord{LayoutText::joined(characters, 0, characters.size()), now(), app};
    // Armed with the very time stamped on the text, so a later reader can match the two.
    leftoverArm_ = LeftoverArm{TextWriteTrace::writeCount(), leftOfWord_.at};
}

void LayoutTypingState::setOwnField(std::function<bool(std::int64_t, std::string_view)> writer) {
    ownFieldActive_ = true;
    ownFieldWriter_ = std::move(writer);
}

void LayoutTypingState::clearOwnField() {
    ownFieldWriter_ = nullptr;
    ownFieldActive_ = false;
}

// typedLineLength_ is left out because restoreFrom can derive it from the line. Others, such as
// lastVeto_, leftoverArm_ and the own-field writer, stay with this object across fields.
void LayoutTypingState::saveTo(FieldContext& context) const {
    context.buf = buf_;
    context.recentLang = recentLang_;
    context.prevWord = prevWord_;
    context.prevWord2 = prevWord2_;
    context.contextWords = contextWords_;
    context.prevBoundary = prevBoundary_;
    context.bufStart = bufStart_;
    context.leftOfWord = leftOfWord_;
    context.tokenLeftNeighbour = tokenLeftNeighbour_;
    context.lastCorrection = lastCorrection_;
    context.lastTypedWord = lastTypedWord_;
    context.lastConversionForVeto = lastConversionForVeto_;
    context.undoneWordPrefix = undoneWordPrefix_;
    context.wordsTyped = wordsTyped_;
    context.nativeHoldUntilWord = nativeHoldUntilWord_;
    context.atSentenceStart = atSentenceStart_;
    context.capErased = capErased_;
    context.editingExisting = editingExisting_;
    context.bsEmptyRun = bsEmptyRun_;
    context.keySwitchPendingStart = keySwitchPendingStart_;
    context.chordStartMemo = chordStartMemo_;
    context.typedLine = typedLine_;
    context.typedLineStartedAt = typedLineStartedAt_;
}

void LayoutTypingState::restoreFrom(const FieldContext& context) {
    setPrevWord(context.prevWord);
    setPrevBoundary(context.prevBoundary);
    setBufStart(context.bufStart);
    // setPrevWord has just shifted the old field's word into prevWord2_ and put the restored one
    // in front of contextWords_; both are overwritten here, or words of two fields would mix.
    prevWord2_ = context.prevWord2;
    contextWords_ = context.contextWords;
    leftOfWord_ = context.leftOfWord;
    buf_ = context.buf;
    recentLang_ = context.recentLang;
    tokenLeftNeighbour_ = context.tokenLeftNeighbour;
    lastCorrection_ = context.lastCorrection;
    lastTypedWord_ = context.lastTypedWord;
    lastConversionForVeto_ = context.lastConversionForVeto;
    undoneWordPrefix_ = context.undoneWordPrefix;
    wordsTyped_ = context.wordsTyped;
    nativeHoldUntilWord_ = context.nativeHoldUntilWord;
    atSentenceStart_ = context.atSentenceStart;
    capErased_ = context.capErased;
    editingExisting_ = context.editingExisting;
    bsEmptyRun_ = context.bsEmptyRun;
    keySwitchPendingStart_ = context.keySwitchPendingStart;
    chordStartMemo_ = context.chordStartMemo;
    typedLine_ = context.typedLine;
    typedLineLength_ = LayoutText::simpleCount(typedLine_);
    typedLineStartedAt_ = context.typedLineStartedAt;
}

} // namespace marlet
