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

std::string orUnknown(const std::optional<std::string>& text) {
    return text.value_or("?");
}

// The language a key gave, or none: the language list of the packs in play, else the pair.
std::optional<std::string> keyLanguage(const LayoutSwitcher& switcher, std::int64_t keyCode,
                                       std::uint64_t flags, const std::string& chars) {
    std::optional<std::vector<std::string>> inPlay = LayoutLanguagePacks::languagesInPlay(switcher);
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
        noteHumanKey(static_cast<std::uint16_t>(keyCode), now());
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
        closeFlipProbe("navigation");
        cancelPendingLayoutSelection();
        resetForNavigation();
        typing_.setAtSentenceStart(false);
        return false;
    }
    constexpr std::uint64_t fourModifiers = Flags::shift | Flags::control | Flags::option | Flags::command;
    if (keyCode == zKeyCode && (flags & fourModifiers) == Flags::command && typing_.lastCorrection() &&
        !appModes_.frontmostModeIsOff() && handleUndoKey(oneGesture)) {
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
        cancelPendingLayoutSelection();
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
    closeFlipProbe("modifier");
    noteUserCommand();
    const bool bufWasEmpty = typing_.buf().empty();
    resetForChord();
    // After a chord just before, the start that chord remembered.
    const bool afterChord = typing_.bufStart() == BufStart::mod;
    const bool hasKeep = !afterChord || typing_.chordStartMemo();
    const BufStart keep =
        afterChord && typing_.chordStartMemo() ? typing_.chordStartMemo()->start : typing_.bufStart();
    typing_.setKeySwitchPendingStart(std::nullopt);
    if (bufWasEmpty && LayoutRules::keySwitchStart() && isSwitchChord(keyCode, flags) && hasKeep &&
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
    if (typing_.buf().empty()) {
        typing_.dropLastLeftOfWordCharacter();
        typing_.setBsEmptyRun(typing_.bsEmptyRun() + 1);
        if (typing_.bsEmptyRun() == 1 && !boundaryErase && typing_.lastConversionForVeto() &&
            now() - typing_.lastConversionForVeto()->at < disagreementEraseWindow) {
            noteDisagreement(typing_.lastConversionForVeto()->typed, "erased a fresh correction",
                             typing_.lastConversionForVeto()->id, LayoutRules::vetoStrikeLimit());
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
        if (LayoutRules::codeUndo() && !liveRaw.empty()) {
            liveRaw.resize(liveRaw.size() - Text::lastGrapheme(liveRaw).size());
        }
    }
    if (liveActive && typing_.buf().empty()) {
        liveActive = false;
    }
    if (liveFlippedWord && typing_.buf().empty()) {
        liveRetypeVeto = true;
        liveFlippedWord = false;
        noteDisagreement(liveRawPeak, "live word erased to empty", liveFlipConversionID,
                         LayoutRules::vetoStrikeLimit());
    }
    flipProbeBackspace();
}

bool LayoutSwitcher::characterKey(std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
                                  bool ownTranslation, bool idleReselect) {
    const double at = now();
    if (typing_.buf().empty()) {
        typing_.setTokenLeftNeighbour(typing_.leftNeighbourCharacter());
    }
    const std::optional<std::string> keyTruth = keyLanguage(*this, keyCode, flags, chars);
    if (keyTruth && caretSwitchAwaitingKey) {
        checkCaretFirstKey(*keyTruth, at);
    }
    const std::optional<std::string> target = layoutVerifyTarget;
    const std::optional<std::string> targetSource =
        target ? ManualInputSourceProfileV1::sourceIDForLanguage(*target) : std::nullopt;
    // R50: the app just selected a source and the event still carries another layout.
    const bool mismatch = target && at < layoutVerifyUntil && lastOwnSelect && targetSource &&
                          *targetSource == lastOwnSelect->sourceID && keyTruth && *keyTruth != *target;
    std::string effective = chars;
    bool readByOwn = false;
    if (ownTranslation && mismatch) {
        std::optional<std::string> own =
            KeyboardTruth::character(static_cast<std::uint16_t>(keyCode), flags, *target);
        if (own && !own->empty() && *own != chars) {
            effective = *own;
            readByOwn = true;
        }
    }
    noteTypedCharacters(effective, at);
    if (readByOwn) {
        ++ownTranslated;
        if (!ownTranslationLogged) {
            ownTranslationLogged = true;
            Log::write("layout/R50: after our select the event carries " + orUnknown(keyTruth) +
                       ", our TIS " + orUnknown(target) + " - reading the key by our own (kc=" +
                       std::to_string(keyCode) + "; this session " + std::to_string(ownTranslated) + ")");
        }
    }
    if (mismatch && idleReselect && !idleReselectDone && targetSource) {
        idleReselectDone = true;
        if (std::optional<double> ms = selectSourceNow(*targetSource)) {
            ++idleReselects;
            Log::write("layout/R50: idle TIS select " + *target + " on the first mismatch (event carries " +
                       orUnknown(keyTruth) + ") - " + LayoutText::decimals(*ms, 2) + " ms, this session " +
                       std::to_string(idleReselects));
        } else {
            Log::write("layout/R50: idle TIS select " + *target + " failed - source not found or refused");
        }
    }
    keyTruth_.setLastKeyTruth(readByOwn ? target : keyTruth);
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
                           orUnknown(SystemInputSourcePrefs::selectedLanguage()) +
                           " - mismatches this session " + std::to_string(keyTruthMismatch));
            }
            probeFieldOnMismatch();
        } else if (++keyTruthAgree % agreementLogEvery == 0) {
            Log::write("layout/truth: agrees, " + std::to_string(keyTruthAgree) +
                       " presses in a row (mismatches this session " + std::to_string(keyTruthMismatch) +
                       ")");
        }
    }
    if (ShadowCoreV2* shadow = ShadowCoreV2::shared()) {
        shadow->observe(keyCode, effective, keyTruth_.lastKeyTruth());
    }
    if (std::optional<bool> consumed = graceAndVerify(chars, effective)) {
        return *consumed;
    }
    typing_.setLastCorrection(std::nullopt);
    bool consumed = false;
    for (const std::string& ch : LayoutText::graphemes(effective)) {
        consumed = ingest(ch) || consumed;
    }
    return consumed;
}

// A letter key (or a punctuation key whose place holds a letter in the target layout) right after
// the app's own selection: bridged while the grace window lasts, the selection repeated while the
// keys still come in the old language. None when the key goes on to the buffer.
std::optional<bool> LayoutSwitcher::graceAndVerify(const std::string& chars, const std::string& effective) {
    std::vector<std::string> characters = LayoutText::graphemes(effective);
    if (characters.size() != 1) {
        return std::nullopt;
    }
    const std::string& c = characters.front();
    bool letterKey = LayoutText::isLetter(c);
    if (!letterKey && graceTarget && LayoutRules::bridgeKeyTruth() && keyTruth_.lastKeyTruth() &&
        *keyTruth_.lastKeyTruth() != *graceTarget && c != "'") {
        std::optional<std::string> there = LayoutMaps::convert(c, *keyTruth_.lastKeyTruth(), *graceTarget);
        std::vector<std::string> converted =
            there ? LayoutText::graphemes(*there) : std::vector<std::string>{};
        letterKey = !converted.empty() && LayoutText::isLetter(converted.front());
    }
    if (!letterKey) {
        return std::nullopt;
    }
    const double at = now();
    if (graceTarget) {
        if (!(LayoutRules::truthFromKeys() && keyTruth_.lastKeyTruth() == graceTarget) && at < graceUntil) {
            graceBridge(effective, *graceTarget);
            return true;
        }
        graceTarget.reset();
    }
    if (layoutVerifyTarget) {
        const std::string target = *layoutVerifyTarget;
        std::optional<std::string> typedIn = languageOfWord(chars);
        if (at < layoutVerifyUntil && typedIn.value_or(target) != target &&
            layoutVerifyRetries < LayoutRules::verifyRetries()) {
            ++layoutVerifyRetries;
            Log::write("⚠ layout: flip to " + target + " did not reach HID (events in " + orUnknown(typedIn) +
                       ") — repeated TIS select #" + std::to_string(layoutVerifyRetries));
            selectLanguage(target, true, layoutVerifySound);
            graceBridge(effective, target);
            return true;
        }
        layoutVerifyTarget.reset();
        layoutVerifySound = LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    }
    return std::nullopt;
}

void LayoutSwitcher::graceBridge(const std::string& typed, const std::string& target) {
    std::optional<std::string> source;
    if ((LayoutRules::bridgeKeyTruth() || LayoutRules::truthFromKeys()) && keyTruth_.lastKeyTruth()) {
        source = keyTruth_.lastKeyTruth();
    } else {
        source = languageOfWord(typed);
    }
    std::string text = typed;
    if (source && *source != target) {
        text = LayoutMaps::convert(typed, *source, target).value_or(typed);
    }
    writes_.typeText(text, TextWriteOrigin::layout, false);
    typing_.setLastCorrection(std::nullopt);
    typing_.setBsEmptyRun(0);
    for (const std::string& ch : Text::graphemes(text)) {
        typing_.appendToBuf(ch);
        const std::size_t length = LayoutText::graphemeCount(typing_.buf());
        if (length > 2) {
            typing_.setEditingExisting(false);
        }
        if (length > LayoutTypingState::bufCap) {
            typing_.clearBuf();
            Log::write("layout/buf: reset >64 chars (bridge) - diagnostics, not a rule");
        }
    }
    if (text != typed) {
        Log::write("layout: grace bridge " + Log::userText(typed) + "→" + Log::userText(text) + " (" +
                   target + ")");
    }
}

} // namespace marlet
