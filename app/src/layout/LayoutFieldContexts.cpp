#include "layout/LayoutFieldContexts.hpp"

#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet {

LayoutFieldContexts::FieldContext LayoutFieldContexts::captureFieldContext() const {
    FieldContext context;
    parts_.typing.saveTo(context);
    context.activeAppMode = parts_.appModes.activeAppMode();
    context.screenTruth = parts_.probes.screenTruth();
    parts_.live.saveTo(context);
    return context;
}

void LayoutFieldContexts::restoreFieldContext(const FieldContext& context) {
    parts_.typing.restoreFrom(context);
    parts_.appModes.setActiveAppMode(context.activeAppMode);
    parts_.probes.setScreenTruth(context.screenTruth);
    parts_.live.restoreFrom(context);
}

void LayoutFieldContexts::withFieldContext(FieldContext& stored, const std::optional<std::string>& keyTruth,
                                           Writer writer, const std::function<void()>& work) {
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
        parts_.keyTruth.setLastKeyTruth(keyTruth);
        parts_.keyTruth.setObservedByKeys(keyTruth);
    }
    parts_.typing.setOwnField(std::move(writer));
    work();
    parts_.typing.clearOwnField();
    stored = captureFieldContext();
    restoreFieldContext(saved);
}

bool LayoutFieldContexts::decideOwnFieldWord(FieldContext& stored, const std::string& word,
                                             const std::string& boundary, Writer writer,
                                             const std::optional<std::string>& keyTruth) {
    bool corrected = false;
    withFieldContext(stored, keyTruth, std::move(writer), [&] {
        if (!ManualInputSourceProfileV1::isSupportedSourceID(parts_.keyTruth.currentSourceID())) {
            return;
        }
        parts_.typing.noteWordTyped();
        const bool lineBreak = boundary == "\n" || boundary == "\r";
        corrected = parts_.correction.evaluateWord(word, boundary, LayoutSwitcherRecords::BufStart::clean,
                                                   lineBreak, false, false);
        parts_.typing.setPrevBoundary(boundary);
        if (lineBreak) {
            parts_.typing.setRecentLang(std::nullopt);
            parts_.typing.setPrevWord("");
        }
        parts_.typing.setLastCorrection(std::nullopt);
    });
    return corrected;
}

} // namespace marlet
