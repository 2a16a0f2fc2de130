#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet {

LayoutSwitcher::FieldContext LayoutSwitcher::captureFieldContext() const {
    return FieldContext{buf,
                        recentLang,
                        prevWord,
                        prevWord2,
                        contextWords,
                        prevBoundary,
                        bufStart,
                        leftOfWord,
                        tokenLeftNeighbour,
                        lastCorrection,
                        lastTypedWord,
                        lastConversionForVeto,
                        undoneWordPrefix,
                        wordsTyped,
                        nativeHoldUntilWord,
                        appModes_.activeAppMode(),
                        screenTruth,
                        atSentenceStart,
                        capErased,
                        editingExisting,
                        bsEmptyRun,
                        liveActive,
                        liveFlippedWord,
                        liveRetypeVeto,
                        liveRaw,
                        liveRawPeak,
                        liveFlipTarget,
                        keySwitchPendingStart,
                        chordStartMemo,
                        typedLine,
                        typedLineStartedAt};
}

void LayoutSwitcher::restoreFieldContext(const FieldContext& context) {
    // The three with observers first, so that what they clear is then written as stored.
    setPrevWord(context.prevWord);
    setPrevBoundary(context.prevBoundary);
    setBufStart(context.bufStart);
    prevWord2 = context.prevWord2;
    contextWords = context.contextWords;
    leftOfWord = context.leftOfWord;
    buf = context.buf;
    recentLang = context.recentLang;
    tokenLeftNeighbour = context.tokenLeftNeighbour;
    lastCorrection = context.lastCorrection;
    lastTypedWord = context.lastTypedWord;
    lastConversionForVeto = context.lastConversionForVeto;
    undoneWordPrefix = context.undoneWordPrefix;
    wordsTyped = context.wordsTyped;
    nativeHoldUntilWord = context.nativeHoldUntilWord;
    appModes_.setActiveAppMode(context.activeAppMode);
    screenTruth = context.screenTruth;
    atSentenceStart = context.atSentenceStart;
    capErased = context.capErased;
    editingExisting = context.editingExisting;
    bsEmptyRun = context.bsEmptyRun;
    liveActive = context.liveActive;
    liveFlippedWord = context.liveFlippedWord;
    liveRetypeVeto = context.liveRetypeVeto;
    liveRaw = context.liveRaw;
    liveRawPeak = context.liveRawPeak;
    liveFlipTarget = context.liveFlipTarget;
    keySwitchPendingStart = context.keySwitchPendingStart;
    chordStartMemo = context.chordStartMemo;
    typedLine = context.typedLine;
    typedLineLength = LayoutText::simpleCount(typedLine);
    typedLineStartedAt = context.typedLineStartedAt;
}

void LayoutSwitcher::withFieldContext(FieldContext& stored, const std::optional<std::string>& keyTruth,
                                      std::function<bool(std::int64_t, std::string_view)> writer,
                                      const std::function<void()>& work) {
    const FieldContext saved = captureFieldContext();
    // What belongs to the word being typed starts afresh; the sentence and the line carry over.
    FieldContext run = stored;
    const FieldContext empty;
    run.buf = empty.buf;
    run.bufStart = empty.bufStart;
    run.leftOfWord = empty.leftOfWord;
    run.tokenLeftNeighbour = empty.tokenLeftNeighbour;
    run.lastCorrection = empty.lastCorrection;
    run.lastTypedWord = empty.lastTypedWord;
    run.activeAppMode = empty.activeAppMode;
    run.screenTruth = empty.screenTruth;
    run.editingExisting = empty.editingExisting;
    run.bsEmptyRun = empty.bsEmptyRun;
    run.liveActive = empty.liveActive;
    run.liveFlippedWord = empty.liveFlippedWord;
    run.liveRetypeVeto = empty.liveRetypeVeto;
    run.liveRaw = empty.liveRaw;
    run.liveRawPeak = empty.liveRawPeak;
    run.liveFlipTarget = empty.liveFlipTarget;
    run.keySwitchPendingStart = empty.keySwitchPendingStart;
    run.chordStartMemo = empty.chordStartMemo;
    restoreFieldContext(run);
    if (keyTruth) {
        lastKeyTruth = keyTruth;
        observedByKeys = keyTruth;
    }
    ownFieldActive = true;
    ownFieldWriter = std::move(writer);
    work();
    ownFieldWriter = nullptr;
    ownFieldActive = false;
    stored = captureFieldContext();
    restoreFieldContext(saved);
}

bool LayoutSwitcher::decideOwnFieldWord(FieldContext& stored, const std::string& word,
                                        const std::string& boundary,
                                        std::function<bool(std::int64_t, std::string_view)> writer,
                                        const std::optional<std::string>& keyTruth) {
    bool corrected = false;
    withFieldContext(stored, keyTruth, std::move(writer), [&] {
        if (!ManualInputSourceProfileV1::isSupportedSourceID(currentSourceID())) {
            return;
        }
        ++wordsTyped;
        const bool lineBreak = boundary == "\n" || boundary == "\r";
        corrected = evaluateWord(word, boundary, BufStart::clean, lineBreak, false, false);
        setPrevBoundary(boundary);
        if (lineBreak) {
            recentLang.reset();
            setPrevWord("");
        }
        lastCorrection.reset();
    });
    return corrected;
}

} // namespace marlet
