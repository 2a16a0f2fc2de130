/*
 * Turns environment variables and stored defaults into the typed settings that the layout rules
 * read. A setting's accessor picks one of the small kind readers, which fetch the raw values and
 * pass them to a function that fixes the default and which source wins. The result is kept in a
 * Values object shared through the current platform, so a variable or default changed after the
 * first read has no effect on that platform. The grace window is the exception and is read on each
 * call. The ladders and the contraction list are constants built once for the process.
 */
#include "layout/LayoutRules.hpp"

#include "layout/PackRules.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <locale.h>
#include <mutex>

namespace marlet::LayoutRules {
namespace {

std::optional<std::string> variable(std::string_view name) {
    return platform::Environment::current().value(name);
}

std::optional<bool> key(std::string_view name) {
    return platform::Defaults::standard().boolValue(name);
}

// For a rule that is on by default and has a stored key to turn it off; the key is phrased
// negatively, so true means off.
bool kindA(std::string_view name, std::string_view offKey) {
    return onUnless(variable(name), key(offKey));
}
// On by default with no stored key. Only "0" turns it off, so a mode word such as "strip" leaves
// the rule on.
bool kindB(std::string_view name) {
    return onUnless(variable(name), std::nullopt);
}
// Off by default with no stored key; nothing but "1" turns it on.
bool kindC(std::string_view name) {
    return offUnless(variable(name), std::nullopt);
}
// Off by default; either the variable or a true stored key turns it on.
bool kindD(std::string_view name, std::string_view onKey) {
    return offUnless(variable(name), key(onKey));
}
// On by default with a positively phrased key, so a stored false turns it off unless the variable
// is set.
bool kindE(std::string_view name, std::string_view positive) {
    return positiveKey(variable(name), key(positive));
}
// An unset variable compares unequal to any word, so a mode is off until it is named exactly.
bool kindW(std::string_view name, std::string_view word) {
    return variable(name) == word;
}
std::int64_t kindN(std::string_view name, std::int64_t fallback) {
    return number(variable(name), fallback);
}
// Only the variable's existence counts: setting it to "0" switches the option on just as "1" does.
bool present(std::string_view name) {
    return variable(name).has_value();
}

// One value computed at its first read, under the platform's once guard.
template <class T> struct Once {
    // The flag can't be copied or moved, so neither can a Values object; it has to be built in
    // place and shared by reference.
    std::once_flag flag;
    T value{};

    template <class Compute> const T& get(Compute compute) {
        // Other threads wait here until the value is stored, so the return below sees it complete.
        // If compute throws, the flag stays unset and the next read tries again. A compute must
        // not read its own setting, as that would deadlock.
        std::call_once(flag, [&] { value = compute(); });
        return value;
    }
};

// The values of one platform: a test's fresh platform reads them afresh.
struct Values {
    // A new setting needs its own member here and an accessor naming that same member. Two
    // accessors on one member would share a flag, and whichever ran first would decide the value
    // for both.
    Once<bool> leadingSignLetter, ruAbbreviations, digitVetoDirectional, unknownBothSides, enNeedsWord,
        enNeedsWordStrip, ruNeedsWord, ruNeedsWordCtx, ruNeedsWordStrict, punctKeyLetter, flippedIsWord,
        shortReading, shortPunctWord, trailSignToEn, targetWord, capsAbbrev, innerMark, nonletterCore,
        digitTail, phraseStartLanguage, liveRuPrefix, liveEnPrefix;
    Once<std::int64_t> ruNeedsWordTypoLen, shortGateMaxLen, hyphenProseFloor, liveRuPrefixLen,
        liveEnPrefixLen;
    Once<bool> shortRuCurated, twinFreq, livePrefix, liveStem, liveStemFst;
    Once<std::int64_t> liveStemMinLen, liveStemMinFreq;
    Once<bool> layoutOff, gluedTail, bridgeKeyTruth, livePunctDefer, vetoSecond, oneGesture, ownTranslation,
        idleReselect, keySwitchStart, soloFieldRoute, caretWordLang, tailBridge, liveDictRevert,
        liveShortWord, codeUndo;
    Once<bool> manualFromBuffer, manualLiveWord, manualEditMode, manualAudit, exceptionUnlearn,
        manualLearnSecond, rightShiftSide;
    Once<int> vetoStrikeLimit;
    Once<std::string> mirrorPunct;
    Once<std::int64_t> verifyRetries;
    Once<LiveLadder> baseLadder;
    Once<bool> tisAlways, tisInEdit, tisUnconfirmed, truthFromKeys, alreadyExactByKeys, appPriorConfirms,
        screenTruth, leftoverLatin, noPersonalCorpus, noOpenDictionary, openDictNoConvert;
    Once<bool> typedLinePolish;
};

Values& values() {
    // mirrorPunct and baseLadder return references into this object, so what they return must not
    // be used once the object is gone.
    return platform::Platform::current().shared<Values>();
}

LiveLadder makeLadder(std::initializer_list<std::pair<const int, double>> lengths, double tail) {
    // The list's element type is exactly the map's value type, which lets it go straight into the
    // map constructor.
    return LiveLadder{2, std::map<int, double>(lengths), tail};
}

} // namespace

// There are two ways to switch off and neither can be overruled: a variable of "1" with a true
// offKey still gives false.
bool onUnless(const std::optional<std::string>& variable, std::optional<bool> offKey) {
    if (variable == "0") {
        return false;
    }
    return !offKey.value_or(false);
}

// The mirror image of onUnless: a variable of "0" with a true onKey still gives true, because the
// variable can only switch on.
bool offUnless(const std::optional<std::string>& variable, std::optional<bool> onKey) {
    if (variable == "1") {
        return true;
    }
    return onKey.value_or(false);
}

// Here a set variable outranks the key in both directions: "1" with a stored false gives true, and
// "0" with a stored true gives false. The key is consulted only when the variable is unset.
bool positiveKey(const std::optional<std::string>& variable, std::optional<bool> key) {
    if (variable) {
        return *variable != "0";
    }
    return key.value_or(true);
}

std::int64_t number(const std::optional<std::string>& variable, std::int64_t fallback) {
    return PackRules::floorValue(variable, fallback);
}

double seconds(const std::optional<std::string>& variable, double fallback) {
    // strtod skips leading blanks by itself, so they are refused beforehand. The cast is needed
    // because isspace is undefined for negative char values, which UTF-8 bytes can be.
    if (!variable || variable->empty() || std::isspace(static_cast<unsigned char>(variable->front()))) {
        return fallback;
    }
    // The C locale whatever the process's: a decimal comma is no number here.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = ::strtod_l(variable->c_str(), &end, cLocale);
    // The number has to use up the whole text: "1.5" gives 1.5, while "1.5s" stops before the "s"
    // and gives the fallback.
    return end == variable->c_str() + variable->size() ? value : fallback;
}

// Any other value, a misspelt name included, selects the standard ladder.
LiveLadder ladder(const std::optional<std::string>& variable) {
    return variable == "conservative" ? conservativeLadder() : standardLadder();
}

// clang-format off
bool leadingSignLetter() { return values().leadingSignLetter.get([] { return kindA("MARLET_RULE_LEADING_SIGN_LETTER", "layoutLeadingSignLetterOff"); }); }
bool ruAbbreviations() { return values().ruAbbreviations.get([] { return kindB("MARLET_RULE_RU_ABBREVIATIONS"); }); }
bool digitVetoDirectional() { return values().digitVetoDirectional.get([] { return kindB("MARLET_RULE_DIGIT_VETO_DIRECTIONAL"); }); }
bool unknownBothSides() { return values().unknownBothSides.get([] { return kindC("MARLET_RULE_UNKNOWN_BOTH_SIDES"); }); }
bool enNeedsWord() { return values().enNeedsWord.get([] { return kindB("MARLET_RULE_EN_NEEDS_WORD"); }); }
// Reads the same variable as enNeedsWord: "strip" turns this mode on and, not being "0", leaves
// the rule itself on.
bool enNeedsWordStrip() { return values().enNeedsWordStrip.get([] { return kindW("MARLET_RULE_EN_NEEDS_WORD", "strip"); }); }
bool ruNeedsWord() { return values().ruNeedsWord.get([] { return kindB("MARLET_RULE_RU_NEEDS_WORD"); }); }
bool ruNeedsWordCtx() { return values().ruNeedsWordCtx.get([] { return kindW("MARLET_RULE_RU_NEEDS_WORD", "ctx"); }); }
// "ctx" and "strict" are values of one variable, so at most one of the two modes holds. With
// either the base rule stays on, and with "1" it is on without a mode.
bool ruNeedsWordStrict() { return values().ruNeedsWordStrict.get([] { return kindW("MARLET_RULE_RU_NEEDS_WORD", "strict"); }); }
// With the default of 6, hasNearRussianWord refuses a reading of five letters, and a reading of
// six is searched for near words.
std::int64_t ruNeedsWordTypoLen() { return values().ruNeedsWordTypoLen.get([] { return kindN("MARLET_RU_NEEDS_WORD_TYPO_LEN", 6); }); }
bool punctKeyLetter() { return values().punctKeyLetter.get([] { return kindB("MARLET_RULE_PUNCT_KEY_LETTER"); }); }
bool flippedIsWord() { return values().flippedIsWord.get([] { return kindA("MARLET_RULE_FLIPPED_IS_WORD", "layoutFlippedIsWordOff"); }); }
bool shortReading() { return values().shortReading.get([] { return kindB("MARLET_RULE_SHORT_READING"); }); }
bool shortPunctWord() { return values().shortPunctWord.get([] { return kindA("MARLET_RULE_SHORT_PUNCT_WORD", "layoutShortPunctWordOff"); }); }
bool trailSignToEn() { return values().trailSignToEn.get([] { return kindA("MARLET_RULE_TRAIL_SIGN_TO_EN", "layoutTrailSignToEnOff"); }); }
std::int64_t shortGateMaxLen() { return values().shortGateMaxLen.get([] { return kindN("MARLET_SHORT_GATE_MAX_LEN", 3); }); }
std::int64_t hyphenProseFloor() { return values().hyphenProseFloor.get([] { return kindN("MARLET_HYPHEN_PROSE_FLOOR", 50); }); }
bool targetWord() { return values().targetWord.get([] { return kindB("MARLET_RULE_TARGET_WORD"); }); }
bool capsAbbrev() { return values().capsAbbrev.get([] { return kindB("MARLET_RULE_CAPS_ABBREV"); }); }
bool innerMark() { return values().innerMark.get([] { return kindB("MARLET_RULE_INNER_MARK"); }); }
bool nonletterCore() { return values().nonletterCore.get([] { return kindC("MARLET_RULE_NONLETTER_CORE"); }); }
bool digitTail() { return values().digitTail.get([] { return kindB("MARLET_RULE_DIGIT_TAIL"); }); }
bool phraseStartLanguage() { return values().phraseStartLanguage.get([] { return kindA("MARLET_RULE_PHRASE_START_LANGUAGE", "layoutPhraseStartLanguageOff"); }); }
std::int64_t liveRuPrefixLen() { return values().liveRuPrefixLen.get([] { return kindN("MARLET_LIVE_RU_PREFIX_LEN", 4); }); }
// Zero or less means something different for the two lengths: liveEnglishPrefixHolds then takes
// the whole text, while liveRussianReadingNeedsWord falls back to livePrefixMaxLength.
std::int64_t liveEnPrefixLen() { return values().liveEnPrefixLen.get([] { return kindN("MARLET_LIVE_EN_PREFIX_LEN", 3); }); }
bool liveRuPrefix() { return values().liveRuPrefix.get([] { return kindB("MARLET_RULE_LIVE_RU_PREFIX"); }); }
bool liveEnPrefix() { return values().liveEnPrefix.get([] { return kindB("MARLET_RULE_LIVE_EN_PREFIX"); }); }

bool shortRuCurated() { return values().shortRuCurated.get([] { return kindB("MARLET_RULE_SHORT_RU_CURATED"); }); }
bool twinFreq() { return values().twinFreq.get([] { return kindB("MARLET_RULE_TWIN_FREQ"); }); }
bool livePrefix() { return values().livePrefix.get([] { return kindB("MARLET_RULE_LIVE_PREFIX"); }); }
bool liveStem() { return values().liveStem.get([] { return kindB("MARLET_RULE_LIVE_STEM"); }); }
std::int64_t liveStemMinLen() { return values().liveStemMinLen.get([] { return kindN("MARLET_LIVE_STEM_MINLEN", 4); }); }
std::int64_t liveStemMinFreq() { return values().liveStemMinFreq.get([] { return kindN("MARLET_LIVE_STEM_MINFREQ", 3); }); }
bool liveStemFst() { return values().liveStemFst.get([] { return kindC("MARLET_LIVE_STEM_FST"); }); }

bool layoutOff() { return values().layoutOff.get([] { return kindC("MARLET_LAYOUT_OFF"); }); }
bool gluedTail() { return values().gluedTail.get([] { return kindA("MARLET_RULE_GLUED_TAIL", "layoutGluedTailOff"); }); }
bool bridgeKeyTruth() { return values().bridgeKeyTruth.get([] { return kindA("MARLET_RULE_BRIDGE_KEY_TRUTH", "layoutBridgeKeyTruthOff"); }); }
bool livePunctDefer() { return values().livePunctDefer.get([] { return kindA("MARLET_RULE_LIVE_PUNCT_DEFER", "layoutLivePunctDeferOff"); }); }
bool vetoSecond() { return values().vetoSecond.get([] { return kindA("MARLET_RULE_VETO_SECOND", "layoutVetoSecondOff"); }); }
// Derived from vetoSecond: 2 while that rule is on, 1 when it is off. The nested read works
// because the two settings have separate flags; vetoSecond must never read this one in return.
int vetoStrikeLimit() { return values().vetoStrikeLimit.get([] { return vetoSecond() ? 2 : 1; }); }
bool oneGesture() { return values().oneGesture.get([] { return kindA("MARLET_RULE_ONE_GESTURE", "layoutOneGestureOff"); }); }
bool ownTranslation() { return values().ownTranslation.get([] { return kindA("MARLET_RULE_OWN_TRANSLATION", "layoutOwnTranslationOff"); }); }
// This variable does not share the MARLET_RULE_ prefix of its neighbours, so it has to be set
// under exactly this name.
bool idleReselect() { return values().idleReselect.get([] { return kindA("MARLET_R50_IDLE_RESELECT", "layoutIdleReselectOff"); }); }
bool keySwitchStart() { return values().keySwitchStart.get([] { return kindB("MARLET_RULE_KEY_SWITCH_START"); }); }
bool soloFieldRoute() { return values().soloFieldRoute.get([] { return kindB("MARLET_RULE_SOLO_FIELD_ROUTE"); }); }
bool caretWordLang() { return values().caretWordLang.get([] { return kindB("MARLET_RULE_CARET_WORD_LANG"); }); }
bool tailBridge() { return values().tailBridge.get([] { return kindB("MARLET_RULE_TAIL_BRIDGE"); }); }
bool liveDictRevert() { return values().liveDictRevert.get([] { return kindB("MARLET_RULE_LIVE_DICT_REVERT"); }); }
bool liveShortWord() { return values().liveShortWord.get([] { return kindB("MARLET_RULE_LIVE_SHORT_WORD"); }); }
bool manualFromBuffer() { return values().manualFromBuffer.get([] { return kindA("MARLET_RULE_MANUAL_FROM_BUFFER", "layoutManualFromBufferOff"); }); }
bool manualLiveWord() { return values().manualLiveWord.get([] { return kindA("MARLET_RULE_MANUAL_LIVE_WORD", "layoutManualLiveWordOff"); }); }
bool manualEditMode() { return values().manualEditMode.get([] { return kindA("MARLET_RULE_MANUAL_EDIT_MODE", "layoutManualEditModeOff"); }); }
bool manualAudit() { return values().manualAudit.get([] { return kindA("MARLET_RULE_MANUAL_AUDIT", "layoutManualAuditOff"); }); }
bool typedLinePolish() { return values().typedLinePolish.get([] { return kindA("MARLET_RULE_TYPED_LINE_POLISH", "layoutTypedLinePolishOff"); }); }
bool exceptionUnlearn() { return values().exceptionUnlearn.get([] { return kindA("MARLET_RULE_EXCEPTION_UNLEARN", "layoutExceptionUnlearnOff"); }); }
bool manualLearnSecond() { return values().manualLearnSecond.get([] { return kindA("MARLET_RULE_MANUAL_LEARN_SECOND", "layoutManualLearnSecondOff"); }); }
bool rightShiftSide() { return values().rightShiftSide.get([] { return kindA("MARLET_RULE_RIGHT_SHIFT_SIDE", "layoutRightShiftSideOff"); }); }
bool codeUndo() { return values().codeUndo.get([] { return kindC("MARLET_RULE_CODE_UNDO"); }); }
// Kept as text because it carries three states: "0" is off, "all" is the wider mode, and anything
// else is plain on. Unset counts as "1".
const std::string& mirrorPunct() { return values().mirrorPunct.get([] { return variable("MARLET_RULE_MIRROR_PUNCT").value_or("1"); }); }
std::int64_t verifyRetries() { return values().verifyRetries.get([] { return kindN("MARLET_VERIFY_RETRIES", 2); }); }
// The choice is made at the first read and the chosen ladder is copied into the platform's values.
const LiveLadder& baseLadder() { return values().baseLadder.get([] { return ladder(variable("MARLET_LAYOUT_LADDER")); }); }

bool tisAlways() { return values().tisAlways.get([] { return kindD("MARLET_RULE_TIS_ALWAYS", "layoutTisAlways"); }); }
// Unlike tisAlways above, this is on when nothing is set, and a variable of "0" overrides a stored
// true.
bool tisInEdit() { return values().tisInEdit.get([] { return kindE("MARLET_RULE_TIS_IN_EDIT", "layoutTisInEdit"); }); }
bool tisUnconfirmed() { return values().tisUnconfirmed.get([] { return kindE("MARLET_RULE_TIS_UNCONFIRMED", "layoutTisUnconfirmed"); }); }
bool truthFromKeys() { return values().truthFromKeys.get([] { return kindD("MARLET_RULE_TRUTH_FROM_KEYS", "layoutTruthFromKeys"); }); }
bool alreadyExactByKeys() { return values().alreadyExactByKeys.get([] { return kindA("MARLET_RULE_ALREADY_EXACT_BY_KEYS", "layoutAlreadyExactByKeysOff"); }); }
bool appPriorConfirms() { return values().appPriorConfirms.get([] { return kindB("MARLET_RULE_APP_PRIOR_CONFIRMS"); }); }
bool screenTruth() { return values().screenTruth.get([] { return kindA("MARLET_RULE_SCREEN_TRUTH", "layoutScreenTruthOff"); }); }
bool leftoverLatin() { return values().leftoverLatin.get([] { return kindA("MARLET_RULE_LEFTOVER_LATIN", "layoutLeftoverLatinOff"); }); }

// The three options from here on test presence alone, so the way to turn one off is to remove its
// variable.
bool noPersonalCorpus() { return values().noPersonalCorpus.get([] { return present("MARLET_NO_PERSONAL_CORPUS"); }); }
bool noOpenDictionary() { return values().noOpenDictionary.get([] { return present("MARLET_NO_OPEN_DICT"); }); }
bool openDictNoConvert() { return values().openDictNoConvert.get([] { return present("MARLET_OPEN_DICT_NO_CONVERT"); }); }
// clang-format on

bool mirrorPunctOn() {
    // "all" passes this test as well, so mirrorPunctAll never holds without mirrorPunctOn.
    return mirrorPunct() != "0";
}

bool mirrorPunctAll() {
    return mirrorPunct() == "all";
}

const LiveLadder& standardLadder() {
    // Built at the first call and kept until the process ends, so the returned reference outlives
    // any platform.
    static const LiveLadder standard =
        makeLadder({{2, 1.15}, {3, 1.09}, {4, 0.68}, {5, 0.41}, {6, 0.34}}, 0.30);
    return standard;
}

const LiveLadder& conservativeLadder() {
    // Differs from the standard ladder in three places: length 5 has 0.43 instead of 0.41, length
    // 7 has an entry of its own at 0.30, and the tail is 0.35 instead of 0.30.
    static const LiveLadder conservative =
        makeLadder({{2, 1.15}, {3, 1.09}, {4, 0.68}, {5, 0.43}, {6, 0.34}, {7, 0.30}}, 0.35);
    return conservative;
}

double graceWindow() {
    // Not held in Values, so each call looks the variable up again. A value that is not entirely a
    // number gives 1.0.
    return seconds(variable("MARLET_GRACE_WINDOW"), 1.0);
}

const LayoutText::Set& englishContractions() {
    // Filled once, at the first call, and shared from then on. The entries are lower case with a
    // straight apostrophe, and a new one should keep that form.
    static const LayoutText::Set words = [] {
        LayoutText::Set set;
        for (std::string_view word : {
                 "don't",   "doesn't", "didn't", "can't",   "couldn't", "won't",  "wouldn't", "shouldn't",
                 "isn't",   "aren't",  "wasn't", "weren't", "haven't",  "hasn't", "hadn't",   "ain't",
                 "mustn't", "needn't", "i'm",    "i've",    "i'll",     "i'd",    "you're",   "you've",
                 "you'll",  "you'd",   "he's",   "he'll",   "he'd",     "she's",  "she'll",   "she'd",
                 "it's",    "it'll",   "we're",  "we've",   "we'll",    "we'd",   "they're",  "they've",
                 "they'll", "they'd",  "that's", "that'll", "there's",  "here's", "what's",   "who's",
                 "where's", "how's",   "let's",  "o'clock",
             }) {
            set.emplace(word);
        }
        return set;
    }();
    return words;
}

} // namespace marlet::LayoutRules
