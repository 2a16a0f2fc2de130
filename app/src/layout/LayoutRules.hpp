#pragma once

#include "layout/LayoutGates.hpp"
#include "layout/LayoutText.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The switches and tunables of the layout switcher, each computed at its own first read and kept
// for the process: the environment variable first, then a settings key where the rule has one,
// then the default. A first read races safely with another; later reads are one guard check.
namespace LayoutRules {

// --- Reading rules, public for their tests.
// Kinds A and B: on by default; "0" turns it off; otherwise the settings key, when given and true,
// turns it off.
bool onUnless(const std::optional<std::string>& variable, std::optional<bool> offKey);
// Kinds C and D: off by default; "1" turns it on; otherwise the settings key, when given and true,
// turns it on.
bool offUnless(const std::optional<std::string>& variable, std::optional<bool> onKey);
// Kind E: on by default, positive key: a present variable decides ("0" off, anything else on);
// absent, the key's stored Boolean decides; absent or of another type, on.
bool positiveKey(const std::optional<std::string>& variable, std::optional<bool> key);
// Kind N: a whole decimal integer with an optional sign, else the default.
std::int64_t number(const std::optional<std::string>& variable, std::int64_t fallback);
// The grace window's reading: the whole text as a C-locale floating-point number, else 1.0.
double seconds(const std::optional<std::string>& variable, double fallback);
// "conservative" exactly gives the conservative ladder, anything else the standard one.
LiveLadder ladder(const std::optional<std::string>& variable);

// --- Word judgement.
bool leadingSignLetter();
bool ruAbbreviations();
bool digitVetoDirectional();
bool unknownBothSides();
bool enNeedsWord();
bool enNeedsWordStrip(); // MARLET_RULE_EN_NEEDS_WORD=strip
bool ruNeedsWord();
bool ruNeedsWordCtx();    // MARLET_RULE_RU_NEEDS_WORD=ctx
bool ruNeedsWordStrict(); // MARLET_RULE_RU_NEEDS_WORD=strict
std::int64_t ruNeedsWordTypoLen();
bool punctKeyLetter();
bool flippedIsWord();
bool shortReading();
bool shortPunctWord();
bool trailSignToEn();
std::int64_t shortGateMaxLen();
std::int64_t hyphenProseFloor();
bool targetWord();
bool capsAbbrev();
bool innerMark();
bool nonletterCore();
bool digitTail();
bool phraseStartLanguage();
std::int64_t liveRuPrefixLen();
std::int64_t liveEnPrefixLen();
bool liveRuPrefix();
bool liveEnPrefix();

// --- Known-word tests.
bool shortRuCurated();
bool twinFreq();
bool livePrefix();
bool liveStem();
std::int64_t liveStemMinLen();
std::int64_t liveStemMinFreq();
bool liveStemFst();

// --- Key handling, boundaries, live flips and undo.
bool layoutOff();
bool gluedTail();
bool bridgeKeyTruth();
bool livePunctDefer();
bool vetoSecond();
// 2 while the second undo arms the veto, else 1; fixed at its own first read.
int vetoStrikeLimit();
bool oneGesture();
bool ownTranslation();
bool idleReselect();
bool keySwitchStart();
bool soloFieldRoute();
bool caretWordLang();
bool tailBridge();
bool liveDictRevert();
bool liveShortWord();
bool codeUndo();
// The manual converter's switches: from the switcher's memory first, the live word, words typed
// into existing text, the audit of its paste; unlearning and learning at the second episode; and
// the sides of the Shift keys.
bool manualFromBuffer();
bool manualLiveWord();
bool manualEditMode();
bool manualAudit();
bool exceptionUnlearn();
bool manualLearnSecond();
bool rightShiftSide();
// The polish key's route through the line typed by hand.
bool typedLinePolish();
// MARLET_RULE_MIRROR_PUNCT as written, "1" when absent.
const std::string& mirrorPunct();
bool mirrorPunctOn();
bool mirrorPunctAll();
std::int64_t verifyRetries();
const LiveLadder& baseLadder();
const LiveLadder& standardLadder();
const LiveLadder& conservativeLadder();
// MARLET_GRACE_WINDOW, read afresh at each call: the switcher reads it when it is made.
double graceWindow();

// --- Input sources and the decision model.
bool tisAlways();
bool tisInEdit();
bool tisUnconfirmed();
bool truthFromKeys();
bool alreadyExactByKeys();
bool appPriorConfirms();
bool screenTruth();
bool leftoverLatin();

// Present whatever their value: they switch a data source off.
bool noPersonalCorpus();
bool noOpenDictionary();
bool openDictNoConvert();

// --- Fixed constants of the rules.
inline constexpr std::size_t leadingSignMinLength = 3;
inline constexpr std::size_t livePrefixMinLength = 3;
inline constexpr std::size_t livePrefixMaxLength = 8;
inline constexpr std::int64_t twinFrequencyFloor = 900;
inline constexpr std::size_t digitTailMinLetters = 2;
inline constexpr std::size_t capsAbbrevMinLength = 2;
inline constexpr std::size_t capsAbbrevMaxLength = 4;
inline constexpr double screenTruthMaxAge = 10;
inline constexpr double screenProbeInterval = 2;
inline constexpr double screenProbeWriteQuiet = 0.12;
// Shift, Control, Option and Command: the modifier part of an input-source switch chord.
inline constexpr std::uint64_t chordModifierMask = 0x1E0000;

// The 52 English contractions whose beginnings join the English word beginnings.
const LayoutText::Set& englishContractions();

} // namespace LayoutRules
} // namespace marlet
