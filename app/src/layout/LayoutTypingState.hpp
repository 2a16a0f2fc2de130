#pragma once

#include "layout/FieldContext.hpp"
#include "layout/LayoutSwitcherRecords.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutFrontmostApp;
class LayoutGenerations;

// The switcher's word state of the focused field: the word being typed and how it began, the words
// before it and their language, the line typed by hand, the text left of the word, and the records
// of the last word left as typed and of the last correction. It is the one writer of these fields;
// the intake, the correction delivery, the live flip, the undo and the manual converter change them
// through its operations. Main thread.
class LayoutTypingState {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;
    using LeftOfWord = LayoutSwitcherRecords::LeftOfWord;
    using TypedWord = LayoutSwitcherRecords::TypedWord;
    using PendingCorrection = LayoutSwitcherRecords::PendingCorrection;
    using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;
    using ChordStartMemo = LayoutSwitcherRecords::ChordStartMemo;
    using FieldContext = LayoutSwitcherRecords::FieldContext;

    // The most characters the word buffer, the left-of-word text and the typed line hold.
    static constexpr std::size_t bufCap = 64;
    static constexpr std::size_t leftOfWordCap = 48;
    static constexpr std::size_t typedLineCap = 600;

    // The live flip whose undo left `undoneWordPrefix`, with the prefix it left; a prefix another
    // undo left is not this one.
    struct UndoneLiveFlip {
        std::string prefix;
        std::string id;
    };
    // The trace count and time of the left-of-word text the leftover rule may read back.
    struct LeftoverArm {
        std::uint64_t writeCount = 0;
        double at = 0;
    };

    LayoutTypingState(const LayoutGenerations& generations, const LayoutFrontmostApp& frontmost);

    // A word ends a sentence: ".", "!", "?" or "…" once the closing quotes and brackets are off.
    static bool endsSentence(std::string_view word);

    // --- The word being typed.
    const std::string& buf() const { return buf_; }
    void setBuf(std::string text) { buf_ = std::move(text); }
    void appendToBuf(std::string_view text) { buf_ += text; }
    void dropLastBufCharacter();
    void clearBuf() { buf_.clear(); }
    BufStart bufStart() const { return bufStart_; }
    // A click, navigation or chord start empties the left-of-word text.
    void setBufStart(BufStart start);
    const std::optional<BufStart>& keySwitchPendingStart() const { return keySwitchPendingStart_; }
    void setKeySwitchPendingStart(std::optional<BufStart> start) { keySwitchPendingStart_ = start; }
    const std::optional<ChordStartMemo>& chordStartMemo() const { return chordStartMemo_; }
    void setChordStartMemo(std::optional<ChordStartMemo> memo) { chordStartMemo_ = std::move(memo); }
    bool editingExisting() const { return editingExisting_; }
    void setEditingExisting(bool editing) { editingExisting_ = editing; }
    std::int64_t bsEmptyRun() const { return bsEmptyRun_; }
    void setBsEmptyRun(std::int64_t run) { bsEmptyRun_ = run; }
    bool capErased() const { return capErased_; }
    void setCapErased(bool erased) { capErased_ = erased; }
    bool atSentenceStart() const { return atSentenceStart_; }
    void setAtSentenceStart(bool atStart) { atSentenceStart_ = atStart; }

    // --- The words before it.
    const std::optional<std::string>& recentLang() const { return recentLang_; }
    void setRecentLang(std::optional<std::string> language) { recentLang_ = std::move(language); }
    const std::optional<std::string>& lastNonEnglishTyped() const { return lastNonEnglishTyped_; }
    void setLastNonEnglishTyped(std::optional<std::string> language) { lastNonEnglishTyped_ = std::move(language); }
    const std::string& prevWord() const { return prevWord_; }
    const std::string& prevWord2() const { return prevWord2_; }
    // Most recent first, at most four.
    const std::vector<std::string>& contextWords() const { return contextWords_; }
    // The previous words follow: an empty word forgets them.
    void setPrevWord(std::string word);
    const std::optional<std::string>& prevBoundary() const { return prevBoundary_; }
    // No boundary empties the left-of-word text.
    void setPrevBoundary(std::optional<std::string> boundary);
    void forgetPreviousWords();
    std::int64_t wordsTyped() const { return wordsTyped_; }
    void noteWordTyped() { ++wordsTyped_; }
    void setWordsTyped(std::int64_t words) { wordsTyped_ = words; }
    std::int64_t nativeHoldUntilWord() const { return nativeHoldUntilWord_; }
    void setNativeHoldUntilWord(std::int64_t word) { nativeHoldUntilWord_ = word; }
    // Native switching waits until one more word has been typed.
    void holdNativeForOneWord() { nativeHoldUntilWord_ = wordsTyped_ + 1; }
    bool isNativeHoldActive() const { return wordsTyped_ < nativeHoldUntilWord_; }

    // --- Records of the last words.
    const std::optional<TypedWord>& lastTypedWord() const { return lastTypedWord_; }
    void setLastTypedWord(std::optional<TypedWord> word) { lastTypedWord_ = std::move(word); }
    const std::optional<PendingCorrection>& lastCorrection() const { return lastCorrection_; }
    void setLastCorrection(std::optional<PendingCorrection> correction) { lastCorrection_ = std::move(correction); }
    // The arrival of a correction's source: recorded on it while it is still the last correction.
    void noteCorrectionArrival(const std::string& id, const std::string& sourceID, bool arrived);
    const std::optional<LastLayoutConversion>& lastConversionForVeto() const { return lastConversionForVeto_; }
    void setLastConversionForVeto(std::optional<LastLayoutConversion> conversion) {
        lastConversionForVeto_ = std::move(conversion);
    }
    const std::optional<std::string>& undoneWordPrefix() const { return undoneWordPrefix_; }
    void setUndoneWordPrefix(std::optional<std::string> prefix) { undoneWordPrefix_ = std::move(prefix); }
    const std::optional<UndoneLiveFlip>& undoneLiveFlip() const { return undoneLiveFlip_; }
    void setUndoneLiveFlip(std::optional<UndoneLiveFlip> flip) { undoneLiveFlip_ = std::move(flip); }

    // --- The veto note: the last reason code that kept a word.
    const std::optional<std::string>& lastVeto() const { return lastVeto_; }
    void setLastVeto(std::optional<std::string> code) { lastVeto_ = std::move(code); }
    void noteVeto(std::string code);
    // Told every veto noted; nothing installs it.
    void setVetoSink(std::function<void(const std::string&)> sink) { vetoSink_ = std::move(sink); }

    // --- The line typed by hand since the last line break.
    const std::string& typedLine() const { return typedLine_; }
    double typedLineStartedAt() const { return typedLineStartedAt_; }
    void setTypedLineStartedAt(double at) { typedLineStartedAt_ = at; }
    void appendTypedLine(std::string_view text);
    void dropLastTypedLineCharacter();
    void resetTypedLine();
    // The line, when the switcher wrote nothing into the field since it began.
    std::optional<std::string> cleanTypedLine() const;

    // --- The text typed left of the current word.
    const LeftOfWord& leftOfWord() const { return leftOfWord_; }
    void setLeftOfWord(LeftOfWord text) { leftOfWord_ = std::move(text); }
    void clearLeftOfWord() { leftOfWord_ = LeftOfWord{}; }
    void dropLastLeftOfWordCharacter();
    // The last character of the left-of-word text while it is still trusted.
    std::optional<std::string> leftNeighbourCharacter() const;
    // After a word and its boundary: the word joins the text left of the next one.
    void noteLeftOfWord(const std::string& text, const std::string& boundary);
    const std::optional<LeftoverArm>& leftoverArm() const { return leftoverArm_; }
    void setLeftoverArm(std::optional<LeftoverArm> arm) { leftoverArm_ = arm; }
    const std::optional<std::string>& tokenLeftNeighbour() const { return tokenLeftNeighbour_; }
    void setTokenLeftNeighbour(std::optional<std::string> character) { tokenLeftNeighbour_ = std::move(character); }
    const std::optional<std::string>& boundaryTokenLeftNeighbour() const { return boundaryTokenLeftNeighbour_; }
    void setBoundaryTokenLeftNeighbour(std::optional<std::string> character) {
        boundaryTokenLeftNeighbour_ = std::move(character);
    }
    // Forces the leftover rule on or off, else it follows its rule switch.
    const std::optional<bool>& forceLeftoverLatin() const { return forceLeftoverLatin_; }
    void setForceLeftoverLatin(std::optional<bool> force) { forceLeftoverLatin_ = force; }

    // --- One of the app's own fields: the writer of its words while the switcher decides one.
    bool ownFieldActive() const { return ownFieldActive_; }
    const std::function<bool(std::int64_t, std::string_view)>& ownFieldWriter() const { return ownFieldWriter_; }
    void setOwnField(std::function<bool(std::int64_t, std::string_view)> writer);
    // Only the writer, the field not marked as one of the app's own.
    void setOwnFieldWriter(std::function<bool(std::int64_t, std::string_view)> writer) {
        ownFieldWriter_ = std::move(writer);
    }
    void clearOwnField();

    // --- This state's part of a field's context.
    void saveTo(FieldContext& context) const;
    // The three with observers first, so that what they clear is then written as stored.
    void restoreFrom(const FieldContext& context);

private:
    const LayoutGenerations& generations_;
    const LayoutFrontmostApp& frontmost_;
    std::string buf_;
    BufStart bufStart_ = BufStart::clean;
    std::optional<BufStart> keySwitchPendingStart_;
    std::optional<ChordStartMemo> chordStartMemo_;
    bool editingExisting_ = false;
    std::int64_t bsEmptyRun_ = 0;
    bool capErased_ = false;
    bool atSentenceStart_ = false;
    std::optional<std::string> recentLang_;
    std::optional<std::string> lastNonEnglishTyped_;
    std::string prevWord_;
    std::string prevWord2_;
    std::vector<std::string> contextWords_;
    std::optional<std::string> prevBoundary_;
    std::int64_t wordsTyped_ = 0;
    std::int64_t nativeHoldUntilWord_ = -1;
    std::optional<TypedWord> lastTypedWord_;
    std::optional<PendingCorrection> lastCorrection_;
    std::optional<LastLayoutConversion> lastConversionForVeto_;
    std::optional<std::string> undoneWordPrefix_;
    std::optional<UndoneLiveFlip> undoneLiveFlip_;
    std::optional<std::string> lastVeto_;
    std::function<void(const std::string&)> vetoSink_;
    std::string typedLine_;
    // The typed line's characters while every one is a simple code point, so a key adds to the
    // count instead of counting the line again; none once the line holds any other.
    std::optional<std::size_t> typedLineLength_ = 0;
    double typedLineStartedAt_ = LayoutSwitcherRecords::distantPast;
    LeftOfWord leftOfWord_;
    std::optional<LeftoverArm> leftoverArm_;
    std::optional<std::string> tokenLeftNeighbour_;
    std::optional<std::string> boundaryTokenLeftNeighbour_;
    std::optional<bool> forceLeftoverLatin_;
    bool ownFieldActive_ = false;
    std::function<bool(std::int64_t, std::string_view)> ownFieldWriter_;
};

} // namespace marlet
