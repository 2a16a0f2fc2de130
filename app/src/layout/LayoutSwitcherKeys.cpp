#include "common/Log.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "layout/KeyboardTruth.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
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
constexpr std::int64_t zKeyCode = 6;
constexpr std::size_t eventCharactersMax = 4;
constexpr double truthLogInterval = 5;
constexpr std::uint64_t agreementLogEvery = 200;

// The language a key gave, or none: the language list of the packs in play, else the pair.
std::optional<std::string> keyLanguage(const LayoutPackContext& packs, std::int64_t keyCode,
                                       std::uint64_t flags, const std::string& chars) {
    std::optional<std::vector<std::string>> inPlay = LayoutLanguagePacks::languagesInPlay(packs);
    return KeyboardTruth::language(static_cast<std::uint16_t>(keyCode), flags, chars,
                                   inPlay ? *inPlay : KeyboardTruth::defaultCandidates());
}

} // namespace

std::optional<std::string> LayoutSwitcher::eventCharacters(const platform::Event& event) {
    std::u16string units = event.unicode.substr(0, eventCharactersMax);
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        units.pop_back(); // half a pair past the limit is no character
    }
    if (units.empty()) {
        return std::nullopt;
    }
    return Text::toUtf8(units);
}

bool LayoutSwitcher::handleKeyDown(const platform::Event& event, bool oneGesture, bool ownTranslation,
                                   bool idleReselect) {
    const std::int64_t keyCode = event.keyCode();
    const bool own = SyntheticEventMarker::isOwnEvent(event);
    if (!own) {
        sourceWatch_.noteHumanKey(static_cast<std::uint16_t>(keyCode), now());
    }
    if (!isEnabled() || !words_.loaded() || own) {
        return false;
    }
    typing_.setLastTypedWord(std::nullopt);
    const std::uint64_t flags = event.flags;
    if (dictationHold.holdRecordingRunning && dictationHold.holdRecordingRunning()) {
        if ((flags & Flags::command) != 0) {
            return false;
        }
        Log::write("layout: typing without ⌘ during a live recording — finishing the dictation");
        if (dictationHold.finishRecording) {
            dictationHold.finishRecording();
        }
    }
    if (std::ranges::find(navKeys, keyCode) != navKeys.end()) {
        flipThen_.closeFlipProbe("navigation");
        selection_.cancelPendingLayoutSelection();
        resetForNavigation();
        typing_.setAtSentenceStart(false);
        return false;
    }
    constexpr std::uint64_t fourModifiers = Flags::shift | Flags::control | Flags::option | Flags::command;
    if (keyCode == zKeyCode && (flags & fourModifiers) == Flags::command && typing_.lastCorrection() &&
        !appModes_.frontmostModeIsOff() && undo_.handleUndoKey(oneGesture)) {
        return true;
    }
    if ((flags & (Flags::control | Flags::option | Flags::command)) != 0) {
        chordKey(keyCode, flags);
        return false;
    }
    if (!ManualInputSourceProfileV1::isSupportedSourceID(keyTruth_.currentSourceID())) {
        resetForExcludedApp();
        return false;
    }
    if (frontmost_.frontmostIsRemoteDesktop()) {
        selection_.cancelPendingLayoutSelection();
        resetForRemote();
        return false;
    }
    appModes_.setActiveAppMode(appModes_.frontmostAppMode());
    if (appModes_.activeAppMode() == LayoutAppMode::off) {
        diagnostics_.probeExcludedFieldCapability();
        resetForExcludedApp();
        return false;
    }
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

void LayoutSwitcher::chordKey(std::int64_t keyCode, std::uint64_t flags) {
    flipThen_.closeFlipProbe("modifier");
    noteUserCommand();
    const bool bufWasEmpty = typing_.buf().empty();
    resetForChord();
    // After a chord just before, the start that chord remembered.
    const bool afterChord = typing_.bufStart() == BufStart::mod;
    const bool hasKeep = !afterChord || typing_.chordStartMemo();
    const BufStart keep =
        afterChord && typing_.chordStartMemo() ? typing_.chordStartMemo()->start : typing_.bufStart();
    typing_.setKeySwitchPendingStart(std::nullopt);
    if (bufWasEmpty && LayoutRules::keySwitchStart() && chords_.isSwitchChord(keyCode, flags) && hasKeep &&
        keyTruth_.observedByKeys()) {
        typing_.setChordStartMemo(ChordStartMemo{keep, *keyTruth_.observedByKeys()});
    } else {
        typing_.setChordStartMemo(std::nullopt);
    }
    typing_.setBufStart(BufStart::mod);
}

void LayoutSwitcher::backspaceKey() {
    if (ShadowCoreV2* shadow = ShadowCoreV2::shared()) {
        shadow->erase();
    }
    const bool boundaryErase = typing_.lastCorrection() &&
                               typing_.lastCorrection()->phase == ManualInputAutomaticPhaseV1::boundary &&
                               typing_.lastCorrection()->boundary.has_value();
    typing_.setLastCorrection(std::nullopt);
    const bool erasedInWord = !typing_.buf().empty();
    if (!erasedInWord) {
        typing_.dropLastLeftOfWordCharacter();
        typing_.setBsEmptyRun(typing_.bsEmptyRun() + 1);
        if (typing_.bsEmptyRun() == 1 && !boundaryErase && typing_.lastConversionForVeto() &&
            now() - typing_.lastConversionForVeto()->at < LayoutDisagreementMemory::eraseWindow) {
            disagreements_.noteDisagreement(typing_.lastConversionForVeto()->typed,
                                            "erased a fresh correction", typing_.lastConversionForVeto()->id,
                                            LayoutRules::vetoStrikeLimit());
            typing_.setLastConversionForVeto(std::nullopt);
        }
        typing_.setEditingExisting(typing_.bsEmptyRun() < 3);
        typing_.setBufStart(BufStart::bs);
        if (boundaryErase) {
            typing_.setBsEmptyRun(0);
        }
    } else {
        typing_.dropLastBufCharacter();
        typing_.dropLastTypedLineCharacter();
        typing_.setCapErased(typing_.buf().empty());
    }
    live_.noteBackspace(erasedInWord, typing_.buf().empty());
    flipThen_.flipProbeBackspace();
}

bool LayoutSwitcher::characterKey(std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
                                  bool ownTranslation, bool idleReselect) {
    const double at = now();
    if (typing_.buf().empty()) {
        typing_.setTokenLeftNeighbour(typing_.leftNeighbourCharacter());
    }
    const std::optional<std::string> keyTruth = keyLanguage(packs_, keyCode, flags, chars);
    if (keyTruth) {
        caret_.noteKeyLanguage(*keyTruth, at);
    }
    const LayoutSourceSelection::KeyReading reading =
        selection_.readKeyAfterOwnSelect(keyCode, flags, chars, keyTruth, ownTranslation, idleReselect, at);
    const std::string& effective = reading.effective;
    keyTruth_.setLastKeyTruth(reading.readByOwn ? reading.target : keyTruth);
    if (typing_.chordStartMemo()) {
        const ChordStartMemo memo = *typing_.chordStartMemo();
        typing_.setChordStartMemo(std::nullopt);
        if (LayoutRules::keySwitchStart() && typing_.buf().empty() && typing_.bufStart() == BufStart::mod &&
            keyTruth_.lastKeyTruth() && *keyTruth_.lastKeyTruth() != memo.scriptBefore) {
            typing_.setKeySwitchPendingStart(memo.start);
            Log::write("layout/start: the shortcut switched the keys " + memo.scriptBefore + " -> " +
                       *keyTruth_.lastKeyTruth() +
                       " and moved no caret - from its second letter the word starts " +
                       std::string(rawValue(memo.start)) + ", not as an edit (R71)");
        }
    }
    if (keyTruth) {
        keyTruth_.setObservedByKeys(keyTruth_.lastKeyTruth() ? keyTruth_.lastKeyTruth() : keyTruth);
        std::optional<std::string> system =
            ManualInputSourceProfileV1::languageForSourceID(keyTruth_.systemSourceID());
        if (system && *system != *keyTruth) {
            ++keyTruthMismatch;
            if (at - lastTruthLogAt > truthLogInterval) {
                lastTruthLogAt = at;
                Log::write("layout/truth: by keys " + *keyTruth + ", system says " + *system + ", prefs " +
                           SystemInputSourcePrefs::selectedLanguage().value_or("?") +
                           " - mismatches this session " + std::to_string(keyTruthMismatch));
            }
            probes_.probeFieldOnMismatch();
        } else if (++keyTruthAgree % agreementLogEvery == 0) {
            Log::write("layout/truth: agrees, " + std::to_string(keyTruthAgree) +
                       " presses in a row (mismatches this session " + std::to_string(keyTruthMismatch) +
                       ")");
        }
    }
    if (ShadowCoreV2* shadow = ShadowCoreV2::shared()) {
        shadow->observe(keyCode, effective, keyTruth_.lastKeyTruth());
    }
    if (std::optional<bool> consumed = selection_.graceAndVerify(chars, effective)) {
        return *consumed;
    }
    typing_.setLastCorrection(std::nullopt);
    bool consumed = false;
    for (const std::string& ch : LayoutText::graphemes(effective)) {
        consumed = ingest(ch) || consumed;
    }
    return consumed;
}

} // namespace marlet
