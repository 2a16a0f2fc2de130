/*
 * Clears typing state once the caret, the app or the text around the word can no longer be relied
 * on. Two building blocks, one for the word in progress and one for the words before it, are
 * combined into resets of different reach, from the light one for chords to forgetCaretContext.
 * What a reset leaves alone matters as much as what it clears, because callers set the rest, such
 * as the start of the next word.
 */
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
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
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutUndo.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"

namespace marlet {
namespace {

using LayoutClock::now;

} // namespace

// Leaves bufStart as it is, so the caller decides how the next word is taken to begin. Undo and
// the disagreement record go with the word, since both refer to text that may no longer be next to
// the caret.
void LayoutIntake::clearWordInProgress() {
    parts_.typing.clearBuf();
    parts_.typing.setLastCorrection(std::nullopt);
    parts_.live.clear();
    parts_.typing.setEditingExisting(false);
    parts_.typing.setBsEmptyRun(0);
    parts_.typing.setLastConversionForVeto(std::nullopt);
}

// This is context from earlier words. resetForChord does not call it, so that context outlives a
// shortcut.
void LayoutIntake::forgetPreviousWords() {
    parts_.typing.setRecentLang(std::nullopt);
    parts_.typing.setPrevWord("");
    parts_.typing.setPrevBoundary(std::nullopt);
}

void LayoutIntake::resetForNavigation() {
    clearWordInProgress();
    parts_.typing.setUndoneWordPrefix(std::nullopt);
    forgetPreviousWords();
    parts_.typing.resetTypedLine();
    parts_.selection.clearLayoutVerify();
    parts_.typing.setBufStart(BufStart::nav);
}

// The chord's own start and targets are the chord steps' and the command refresh's.
void LayoutIntake::resetForChord() {
    clearWordInProgress();
    parts_.typing.resetTypedLine();
}

// Leaves bufStart and the typed line as they were.
void LayoutIntake::resetForExcludedApp() {
    parts_.selection.cancelPendingLayoutSelection();
    parts_.selection.clearLayoutVerify();
    clearWordInProgress();
    forgetPreviousWords();
}

// Stops the live bridge where the other resets clear the live word, and keeps the editing mark,
// the Backspace run and the veto record. Cancelling a pending selection is left to the caller.
void LayoutIntake::resetForRemote() {
    parts_.typing.clearBuf();
    parts_.typing.setLastCorrection(std::nullopt);
    parts_.live.stopBridge();
    forgetPreviousWords();
    parts_.selection.clearLayoutVerify();
}

// The start is set after the clearing and marks how the next word begins. With clearTypedLine
// false the typed line survives while the word and its context go.
void LayoutIntake::forgetCaretContext(std::string_view probeReason, BufStart start, bool clearTypedLine) {
    parts_.frontmost.setFocusedAppCache(std::nullopt);
    FocusSnapshot::shared().refreshAsync();
    parts_.flipThen.closeFlipProbe(probeReason);
    parts_.selection.cancelPendingLayoutSelection();
    clearWordInProgress();
    parts_.typing.setUndoneWordPrefix(std::nullopt);
    parts_.typing.setLastTypedWord(std::nullopt);
    if (clearTypedLine) {
        parts_.typing.resetTypedLine();
    }
    forgetPreviousWords();
    parts_.typing.setBufStart(start);
    parts_.typing.setAtSentenceStart(false);
    // Also the retry count, which counts only while a target is open.
    parts_.selection.clearLayoutVerify();
}

void LayoutIntake::handleEventTapGap() {
    // The next word starts as after navigation, but the typed line is kept, which
    // resetForNavigation would drop.
    forgetCaretContext("event-tap-gap", BufStart::nav, false);
}

void LayoutIntake::handleClick(bool adopt) {
    parts_.generations.noteCursorMove();
    forgetCaretContext("click", BufStart::click, true);
    // Adoption is scheduled after the reset, so the reset cannot wipe what adoption brings in.
    if (adopt) {
        parts_.caret.scheduleClickAdoption(LayoutRules::caretWordLang());
    }
}

} // namespace marlet
