/*
 * Takes one key press, updates the typing state from it and answers whether the key is consumed. A
 * fixed chain of gates sorts the press: own events and switched-off states leave first, then
 * navigation, undo, modifier chords, unsupported sources, remote desktops, excluded apps and
 * Backspace, and what remains is text. For text the language of the key is settled before the
 * characters go to ingest, because the steps behind it read that language from the shared parts. A
 * chord leaves a memo in the typing state, and the next character key takes it up. The gates rely
 * on their order, since a later one assumes that the earlier ones have returned.
 */
#include "common/Log.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "layout/KeyboardTruth.hpp"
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
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutMaps.hpp"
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
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/ShadowCoreV2.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;
namespace Flags = platform::EventFlags;

constexpr std::int64_t backspaceKeyCode = 51;
// Counted in UTF-16 units, not characters: four units hold four plain letters but only two
// surrogate pairs.
constexpr std::size_t eventCharactersMax = 4;
// Least gap between two mismatch lines in the log, in the unit of now(); the mismatches themselves
// are all counted.
constexpr double truthLogInterval = 5;
constexpr std::uint64_t agreementLogEvery = 200;

// The language a key gave, or none: the language list of the packs in play, else the pair.
std::optional<std::string> keyLanguage(const LayoutPackContext& packs, std::int64_t keyCode,
                                       std::uint64_t flags, const std::string& chars) {
    // Only a missing list falls back to the default candidates; a list that is present but empty
    // is passed on as it is.
    std::optional<std::vector<std::string>> inPlay = LayoutLanguagePacks::languagesInPlay(packs);
    return KeyboardTruth::language(static_cast<std::uint16_t>(keyCode), flags, chars,
                                   inPlay ? *inPlay : KeyboardTruth::defaultCandidates());
}

} // namespace

// Gives the event's text as UTF-8, cut to the limit. The cut can split a surrogate pair: three
// letters followed by an emoji are five units, the fourth is a high surrogate and is dropped, and
// the three letters remain. Text that ends up empty gives none, and handleKeyDown then lets the
// key pass with the buffer untouched.
std::optional<std::string> LayoutIntake::eventCharacters(const platform::Event& event) {
    std::u16string units = event.unicode.substr(0, eventCharactersMax);
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        units.pop_back(); // half a pair past the limit is no character
    }
    if (units.empty()) {
        return std::nullopt;
    }
    return Text::toUtf8(units);
}

// True means the key is consumed, false that it goes on to the app. Only the undo chord and
// character keys can answer true; the other branches adjust state and let the key through.
// oneGesture matters to undo alone, while ownTranslation and idleReselect are handed down to the
// reading of a character key.
bool LayoutIntake::handleKeyDown(const platform::Event& event, bool oneGesture, bool ownTranslation,
                                 bool idleReselect) {
    const std::int64_t keyCode = event.keyCode();
    const bool own = SyntheticEventMarker::isOwnEvent(event);
    // Noted ahead of the gate below, so the source watch hears of human keys even while switching
    // is disabled or the words are not loaded.
    if (!own) {
        parts_.sourceWatch.noteHumanKey(static_cast<std::uint16_t>(keyCode), now());
    }
    // Own events must leave here, otherwise text typed by the program would enter the buffer as if
    // the person had typed it.
    if (!LayoutSwitchSettings::isEnabled() || !parts_.words.loaded() || own) {
        return false;
    }
    // The last typed word lasts until the next human key of whatever kind; judgeClosedWord may set
    // a new one later in the same press.
    parts_.typing.setLastTypedWord(std::nullopt);
    const std::uint64_t flags = event.flags;
    // Both callbacks are optional, so each is tested before its call. With ⌘ held the key leaves
    // with the word in progress untouched; without it the recording is finished and the same key
    // still runs through the steps below.
    if (parts_.dictationHold.holdRecordingRunning && parts_.dictationHold.holdRecordingRunning()) {
        if ((flags & Flags::command) != 0) {
            return false;
        }
        Log::write("layout: typing without ⌘ during a live recording — finishing the dictation");
        if (parts_.dictationHold.finishRecording) {
            parts_.dictationHold.finishRecording();
        }
    }
    // Tested ahead of the modifiers, so a navigation key with ⌘ or ⌥ held also comes here and not
    // to chordKey. The caret may land anywhere, which is why the context to its left is forgotten
    // too.
    if (std::ranges::find(navKeys, keyCode) != navKeys.end()) {
        parts_.flipThen.closeFlipProbe("navigation");
        parts_.selection.cancelPendingLayoutSelection();
        resetForNavigation();
        parts_.typing.setAtSentenceStart(false);
        return false;
    }
    // Has to come before the modifier branch, because chordKey clears the last correction and
    // nothing would be left to undo. If handleUndoKey answers false, the press goes on as an
    // ordinary key.
    if (parts_.typing.lastCorrection() &&
        LayoutUndo::isUndoChord(static_cast<std::uint16_t>(keyCode), flags) &&
        !parts_.appModes.frontmostModeIsOff() && parts_.undo.handleUndoKey(oneGesture)) {
        return true;
    }
    // Shift is not in the mask, so capitals and shifted signs go on as text, while characters made
    // with ⌥ count as chords.
    if ((flags & (Flags::control | Flags::option | Flags::command)) != 0) {
        chordKey(keyCode, flags);
        return false;
    }
    if (!ManualInputSourceProfileV1::isSupportedSourceID(parts_.keyTruth.currentSourceID())) {
        resetForExcludedApp();
        return false;
    }
    // The pending selection is cancelled here because resetForRemote, unlike resetForExcludedApp,
    // does not do it.
    if (parts_.frontmost.frontmostIsRemoteDesktop()) {
        parts_.selection.cancelPendingLayoutSelection();
        resetForRemote();
        return false;
    }
    // Stored before the test, so the active mode is up to date for the later steps and also when
    // it is off.
    parts_.appModes.setActiveAppMode(parts_.appModes.frontmostAppMode());
    if (parts_.appModes.activeAppMode() == LayoutAppMode::off) {
        parts_.diagnostics.probeExcludedFieldCapability();
        resetForExcludedApp();
        return false;
    }
    // Backspace with ⌘, ⌥ or control has already gone to chordKey, so this press can be counted as
    // one erased character.
    if (keyCode == backspaceKeyCode) {
        backspaceKey();
        return false;
    }
    std::optional<std::string> chars = eventCharacters(event);
    if (!chars) {
        return false;
    }
    return characterKey(keyCode, flags, *chars, ownTranslation, idleReselect);
}

// Drops the word in progress and marks the next start as mod, but saves the earlier start if the
// chord may have switched the layout. Example: with an empty buffer and start clean, a switch
// chord stores clean and the language seen so far. If the next character key shows another
// language, characterKey makes clean the pending start, and ingest applies it at the second
// letter.
void LayoutIntake::chordKey(std::int64_t keyCode, std::uint64_t flags) {
    parts_.flipThen.closeFlipProbe("modifier");
    parts_.selection.noteUserCommand();
    // Must be read before resetForChord, which empties the buffer and would make this true for
    // every chord.
    const bool bufWasEmpty = parts_.typing.buf().empty();
    resetForChord();
    // After a chord just before, the start that chord remembered.
    const bool afterChord = parts_.typing.bufStart() == BufStart::mod;
    // After two switch chords in a row bufStart is already mod, so the start comes from the first
    // chord's memo. With mod and no memo the earlier start is unknown, and no new memo is made.
    const bool hasKeep = !afterChord || parts_.typing.chordStartMemo();
    const BufStart keep = afterChord && parts_.typing.chordStartMemo() ? parts_.typing.chordStartMemo()->start
                                                                       : parts_.typing.bufStart();
    parts_.typing.setKeySwitchPendingStart(std::nullopt);
    if (bufWasEmpty && LayoutRules::keySwitchStart() && parts_.chords.isSwitchChord(keyCode, flags) &&
        hasKeep && parts_.keyTruth.observedByKeys()) {
        parts_.typing.setChordStartMemo(
            LayoutSwitcherRecords::ChordStartMemo{keep, *parts_.keyTruth.observedByKeys()});
    } else {
        parts_.typing.setChordStartMemo(std::nullopt);
    }
    parts_.typing.setBufStart(BufStart::mod);
}

// Handles two cases: with letters in the buffer the word gets shorter, with an empty buffer the
// erase moves into text that was there before, and bsEmptyRun counts how far.
void LayoutIntake::backspaceKey() {
    if (ShadowCoreV2* shadow = ShadowCoreV2::shared()) {
        shadow->erase();
    }
    // Worked out before the last correction is cleared below. True means that this press removes
    // the boundary after a corrected word, not a letter of it.
    const bool boundaryErase =
        parts_.typing.lastCorrection() &&
        parts_.typing.lastCorrection()->phase == ManualInputAutomaticPhaseV1::boundary &&
        parts_.typing.lastCorrection()->boundary.has_value();
    parts_.typing.setLastCorrection(std::nullopt);
    const bool erasedInWord = !parts_.typing.buf().empty();
    if (!erasedInWord) {
        parts_.typing.dropLastLeftOfWordCharacter();
        parts_.typing.setBsEmptyRun(parts_.typing.bsEmptyRun() + 1);
        // Only the first erase of a run, made soon after a conversion, counts as disagreement. The
        // record is dropped once noted, so one conversion cannot bring two strikes.
        if (parts_.typing.bsEmptyRun() == 1 && !boundaryErase && parts_.typing.lastConversionForVeto() &&
            now() - parts_.typing.lastConversionForVeto()->at < LayoutDisagreementMemory::eraseWindow) {
            parts_.disagreements.noteDisagreement(
                parts_.typing.lastConversionForVeto()->typed, "erased a fresh correction",
                parts_.typing.lastConversionForVeto()->id, LayoutRules::vetoStrikeLimit());
            parts_.typing.setLastConversionForVeto(std::nullopt);
        }
        // On an empty buffer the first and second press set this to true, the third sets it to
        // false.
        parts_.typing.setEditingExisting(parts_.typing.bsEmptyRun() < 3);
        parts_.typing.setBufStart(BufStart::bs);
        // The boundary does not count towards the run, so the next Backspace is number one again
        // and can still be noted as a disagreement.
        if (boundaryErase) {
            parts_.typing.setBsEmptyRun(0);
        }
    } else {
        parts_.typing.dropLastBufCharacter();
        parts_.typing.dropLastTypedLineCharacter();
        // True only when this press took the last character of the word; the next typed character
        // clears it in ingest.
        parts_.typing.setCapErased(parts_.typing.buf().empty());
    }
    parts_.live.noteBackspace(erasedInWord, parts_.typing.buf().empty());
    parts_.flipThen.flipProbeBackspace();
}

// Settles the language of the key, resolves a chord memo, compares the keys with the system and
// only then feeds the text to ingest. The raw chars serve to recognise the language, while the
// effective text from the reading is what reaches the buffer.
bool LayoutIntake::characterKey(std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
                                bool ownTranslation, bool idleReselect) {
    const double at = now();
    // Taken once, while the buffer is empty, because it belongs to the whole word; judgeClosedWord
    // uses it when the word ends.
    if (parts_.typing.buf().empty()) {
        parts_.typing.setTokenLeftNeighbour(parts_.typing.leftNeighbourCharacter());
    }
    const std::optional<std::string> keyTruth = keyLanguage(parts_.packs, keyCode, flags, chars);
    if (keyTruth) {
        parts_.caret.noteKeyLanguage(*keyTruth, at);
    }
    const LayoutSourceSelection::KeyReading reading = parts_.selection.readKeyAfterOwnSelect(
        keyCode, flags, chars, keyTruth, ownTranslation, idleReselect, at);
    const std::string& effective = reading.effective;
    parts_.keyTruth.setLastKeyTruth(reading.readByOwn ? reading.target : keyTruth);
    // The memo serves one character key and is removed before the test, whether it applies or not.
    // With "en" in the memo, a key that shows "ru" sets the pending start, and one that shows "en"
    // leaves the start at mod.
    if (parts_.typing.chordStartMemo()) {
        const LayoutSwitcherRecords::ChordStartMemo memo = *parts_.typing.chordStartMemo();
        parts_.typing.setChordStartMemo(std::nullopt);
        if (LayoutRules::keySwitchStart() && parts_.typing.buf().empty() &&
            parts_.typing.bufStart() == BufStart::mod && parts_.keyTruth.lastKeyTruth() &&
            *parts_.keyTruth.lastKeyTruth() != memo.scriptBefore) {
            parts_.typing.setKeySwitchPendingStart(memo.start);
            Log::write("layout/start: the shortcut switched the keys " + memo.scriptBefore + " -> " +
                       *parts_.keyTruth.lastKeyTruth() +
                       " and moved no caret - from its second letter the word starts " +
                       std::string(rawValue(memo.start)) + ", not as an edit (R71)");
        }
    }
    // A key that shows no language skips this block, so observedByKeys keeps the last language
    // known.
    if (keyTruth) {
        parts_.keyTruth.setObservedByKeys(parts_.keyTruth.lastKeyTruth() ? parts_.keyTruth.lastKeyTruth()
                                                                         : keyTruth);
        std::optional<std::string> system =
            ManualInputSourceProfileV1::languageForSourceID(parts_.keyTruth.systemSourceID());
        // The log line is limited by time, but the field probe runs at every mismatch. With no
        // system language the press goes to the other branch.
        if (system && *system != *keyTruth) {
            ++keyTruthMismatch_;
            if (at - lastTruthLogAt_ > truthLogInterval) {
                lastTruthLogAt_ = at;
                Log::write("layout/truth: by keys " + *keyTruth + ", system says " + *system + ", prefs " +
                           SystemInputSourcePrefs::selectedLanguage().value_or("?") +
                           " - mismatches this session " + std::to_string(keyTruthMismatch_));
            }
            parts_.probes.probeFieldOnMismatch();
        } else if (++keyTruthAgree_ % agreementLogEvery == 0) {
            Log::write("layout/truth: agrees, " + std::to_string(keyTruthAgree_) +
                       " presses in a row (mismatches this session " + std::to_string(keyTruthMismatch_) +
                       ")");
        }
    }
    if (ShadowCoreV2* shadow = ShadowCoreV2::shared()) {
        shadow->observe(keyCode, effective, parts_.keyTruth.lastKeyTruth());
    }
    // A value means that the key is already decided: it does not reach ingest, and the last
    // correction stays open to undo.
    if (std::optional<bool> consumed = parts_.selection.graceAndVerify(chars, effective)) {
        return *consumed;
    }
    parts_.typing.setLastCorrection(std::nullopt);
    bool consumed = false;
    for (const std::string& ch : LayoutText::graphemes(effective)) {
        // ingest stands on the left so that it runs for every grapheme; with the operands swapped,
        // the first consumed one would keep the rest out of the buffer.
        consumed = ingest(ch) || consumed;
    }
    return consumed;
}

} // namespace marlet
