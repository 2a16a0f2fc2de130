#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet {

LayoutSwitcher::FieldContext LayoutSwitcher::captureFieldContext() const {
    FieldContext context;
    typing_.saveTo(context);
    context.activeAppMode = appModes_.activeAppMode();
    context.screenTruth = probes_.screenTruth();
    live_.saveTo(context);
    return context;
}

void LayoutSwitcher::restoreFieldContext(const FieldContext& context) {
    typing_.restoreFrom(context);
    appModes_.setActiveAppMode(context.activeAppMode);
    probes_.setScreenTruth(context.screenTruth);
    live_.restoreFrom(context);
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
        keyTruth_.setLastKeyTruth(keyTruth);
        keyTruth_.setObservedByKeys(keyTruth);
    }
    typing_.setOwnField(std::move(writer));
    work();
    typing_.clearOwnField();
    stored = captureFieldContext();
    restoreFieldContext(saved);
}

bool LayoutSwitcher::decideOwnFieldWord(FieldContext& stored, const std::string& word,
                                        const std::string& boundary,
                                        std::function<bool(std::int64_t, std::string_view)> writer,
                                        const std::optional<std::string>& keyTruth) {
    bool corrected = false;
    withFieldContext(stored, keyTruth, std::move(writer), [&] {
        if (!ManualInputSourceProfileV1::isSupportedSourceID(keyTruth_.currentSourceID())) {
            return;
        }
        typing_.noteWordTyped();
        const bool lineBreak = boundary == "\n" || boundary == "\r";
        corrected = correction_.evaluateWord(word, boundary, BufStart::clean, lineBreak, false, false);
        typing_.setPrevBoundary(boundary);
        if (lineBreak) {
            typing_.setRecentLang(std::nullopt);
            typing_.setPrevWord("");
        }
        typing_.setLastCorrection(std::nullopt);
    });
    return corrected;
}

} // namespace marlet
