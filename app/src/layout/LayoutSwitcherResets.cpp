/*
 * Drops what the switcher remembers about the text around the caret when an event makes it
 * unreliable. The resets are built in layers: `clearWordInProgress` drops the current word,
 * `forgetPreviousWords` drops the words before it, and the event resets add what else their event
 * invalidates. `forgetCaretContext` is the widest and serves both clicks and gaps in the key
 * stream. `watchdogTick` stands apart and frees a correction lock that is held too long.
 */
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"

namespace marlet {
namespace {

using LayoutClock::now;

} // namespace

void LayoutSwitcher::clearWordInProgress() {
    typing_.clearBuf();
    typing_.setLastCorrection(std::nullopt);
    live_.clear();
    typing_.setEditingExisting(false);
    typing_.setBsEmptyRun(0);
    typing_.setLastConversionForVeto(std::nullopt);
}

void LayoutSwitcher::forgetPreviousWords() {
    typing_.setRecentLang(std::nullopt);
    typing_.setPrevWord("");
    typing_.setPrevBoundary(std::nullopt);
}

void LayoutSwitcher::resetForNavigation() {
    clearWordInProgress();
    typing_.setUndoneWordPrefix(std::nullopt);
    forgetPreviousWords();
    typing_.resetTypedLine();
    selection_.clearLayoutVerify();
    typing_.setBufStart(BufStart::nav);
}

// The chord's own start and targets are the chord steps' and the command refresh's.
void LayoutSwitcher::resetForChord() {
    clearWordInProgress();
    typing_.resetTypedLine();
}

void LayoutSwitcher::resetForExcludedApp() {
    selection_.cancelPendingLayoutSelection();
    selection_.clearLayoutVerify();
    clearWordInProgress();
    forgetPreviousWords();
}

void LayoutSwitcher::resetForRemote() {
    // Narrower than `clearWordInProgress`: the editing flag, the count of backspaces on an empty
    // word and the conversion kept for a veto are not reset here.
    typing_.clearBuf();
    typing_.setLastCorrection(std::nullopt);
    live_.stopBridge();
    forgetPreviousWords();
    selection_.clearLayoutVerify();
}

void LayoutSwitcher::forgetCaretContext(std::string_view probeReason, BufStart start, bool clearTypedLine) {
    frontmost_.setFocusedAppCache(std::nullopt);
    FocusSnapshot::shared().refreshAsync();
    flipThen_.closeFlipProbe(probeReason);
    selection_.cancelPendingLayoutSelection();
    clearWordInProgress();
    typing_.setUndoneWordPrefix(std::nullopt);
    typing_.setLastTypedWord(std::nullopt);
    if (clearTypedLine) {
        typing_.resetTypedLine();
    }
    forgetPreviousWords();
    typing_.setBufStart(start);
    typing_.setAtSentenceStart(false);
    // Also the retry count, which counts only while a target is open.
    selection_.clearLayoutVerify();
}

void LayoutSwitcher::handleEventTapGap() {
    // Unlike a click, a gap keeps the typed line.
    forgetCaretContext("event-tap-gap", BufStart::nav, false);
}

void LayoutSwitcher::handleClick(bool adopt) {
    generations_.noteCursorMove();
    forgetCaretContext("click", BufStart::click, true);
    if (adopt) {
        caret_.scheduleClickAdoption(LayoutRules::caretWordLang());
    }
}

void LayoutSwitcher::watchdogTick() {
    // Releases only a lock found held at two ticks in a row: the first tick sets `wdCorrecting`,
    // the second lets go.
    if (correction_.isCorrecting() && wdCorrecting) {
        Log::write(
            "⚠ watchdog: isCorrecting stuck ~3s — releasing the lock (otherwise endless keep, «everything "
            "in English»)");
        correction_.setCorrecting(false);
    }
    // Read again after a possible release, so the count starts over.
    wdCorrecting = correction_.isCorrecting();
    live_.releaseIfIdle();
}

} // namespace marlet
