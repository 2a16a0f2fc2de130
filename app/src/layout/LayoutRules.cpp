#include "layout/LayoutRules.hpp"

#include "layout/PackRules.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::LayoutRules {
namespace {

std::optional<std::string> variable(std::string_view name) {
    return platform::Environment::current().value(name);
}

std::optional<bool> key(std::string_view name) {
    return platform::Defaults::standard().boolValue(name);
}

bool onUnlessVariable(std::string_view name, std::string_view word = "0") {
    std::optional<std::string> value = variable(name);
    return !value || *value != word;
}

// All values at once, at the first read of any: the environment is the snapshot taken at launch,
// so reading them together gives what reading each at its own first use would.
struct Values {
    bool leadingSignLetter =
        onUnless(variable("MARLET_RULE_LEADING_SIGN_LETTER"), key("layoutLeadingSignLetterOff"));
    bool ruAbbreviations = onUnlessVariable("MARLET_RULE_RU_ABBREVIATIONS");
    bool digitVetoDirectional = onUnlessVariable("MARLET_RULE_DIGIT_VETO_DIRECTIONAL");
    bool unknownBothSides = offUnless(variable("MARLET_RULE_UNKNOWN_BOTH_SIDES"), std::nullopt);
    bool enNeedsWord = onUnlessVariable("MARLET_RULE_EN_NEEDS_WORD");
    bool enNeedsWordSigns = onUnlessVariable("MARLET_RULE_EN_NEEDS_WORD", "strip");
    bool ruNeedsWord = onUnlessVariable("MARLET_RULE_RU_NEEDS_WORD");
    bool ruNeedsWordOutsideContext = onUnlessVariable("MARLET_RULE_RU_NEEDS_WORD", "ctx");
    bool ruNeedsWordNearMiss = onUnlessVariable("MARLET_RULE_RU_NEEDS_WORD", "strict");
    std::int64_t ruNeedsWordTypoLen = number(variable("MARLET_RU_NEEDS_WORD_TYPO_LEN"), 6);
    bool punctKeyLetter = onUnlessVariable("MARLET_RULE_PUNCT_KEY_LETTER");
    bool flippedIsWord = onUnless(variable("MARLET_RULE_FLIPPED_IS_WORD"), key("layoutFlippedIsWordOff"));
    bool shortReading = onUnlessVariable("MARLET_RULE_SHORT_READING");
    bool shortPunctWord = onUnless(variable("MARLET_RULE_SHORT_PUNCT_WORD"), key("layoutShortPunctWordOff"));
    bool trailSignToEn = onUnless(variable("MARLET_RULE_TRAIL_SIGN_TO_EN"), key("layoutTrailSignToEnOff"));
    std::int64_t shortGateMaxLen = number(variable("MARLET_SHORT_GATE_MAX_LEN"), 3);
    std::int64_t hyphenProseFloor = number(variable("MARLET_HYPHEN_PROSE_FLOOR"), 50);
    bool targetWord = onUnlessVariable("MARLET_RULE_TARGET_WORD");
    bool capsAbbrev = onUnlessVariable("MARLET_RULE_CAPS_ABBREV");
    bool innerMark = onUnlessVariable("MARLET_RULE_INNER_MARK");
    bool nonletterCore = offUnless(variable("MARLET_RULE_NONLETTER_CORE"), std::nullopt);
    bool digitTail = onUnlessVariable("MARLET_RULE_DIGIT_TAIL");
    bool phraseStartLanguage =
        onUnless(variable("MARLET_RULE_PHRASE_START_LANGUAGE"), key("layoutPhraseStartLanguageOff"));
    std::int64_t liveRuPrefixLen = number(variable("MARLET_LIVE_RU_PREFIX_LEN"), 4);
    std::int64_t liveEnPrefixLen = number(variable("MARLET_LIVE_EN_PREFIX_LEN"), 3);
    bool liveRuPrefix = onUnlessVariable("MARLET_RULE_LIVE_RU_PREFIX");
    bool liveEnPrefix = onUnlessVariable("MARLET_RULE_LIVE_EN_PREFIX");

    bool shortRuCurated = onUnlessVariable("MARLET_RULE_SHORT_RU_CURATED");
    bool twinFreq = onUnlessVariable("MARLET_RULE_TWIN_FREQ");
    bool livePrefix = onUnlessVariable("MARLET_RULE_LIVE_PREFIX");
    bool liveStem = onUnlessVariable("MARLET_RULE_LIVE_STEM");
    std::int64_t liveStemMinLen = number(variable("MARLET_LIVE_STEM_MINLEN"), 4);
    std::int64_t liveStemMinFreq = number(variable("MARLET_LIVE_STEM_MINFREQ"), 3);
    bool liveStemFst = offUnless(variable("MARLET_LIVE_STEM_FST"), std::nullopt);

    bool tisAlways = offUnless(variable("MARLET_RULE_TIS_ALWAYS"), key("layoutTisAlways"));
    bool tisInEdit = positiveKey(variable("MARLET_RULE_TIS_IN_EDIT"), key("layoutTisInEdit"));
    bool tisUnconfirmed = positiveKey(variable("MARLET_RULE_TIS_UNCONFIRMED"), key("layoutTisUnconfirmed"));
    bool truthFromKeys = offUnless(variable("MARLET_RULE_TRUTH_FROM_KEYS"), key("layoutTruthFromKeys"));
    bool alreadyExactByKeys =
        onUnless(variable("MARLET_RULE_ALREADY_EXACT_BY_KEYS"), key("layoutAlreadyExactByKeysOff"));
    bool appPriorConfirms = onUnlessVariable("MARLET_RULE_APP_PRIOR_CONFIRMS");
    bool screenTruth = onUnless(variable("MARLET_RULE_SCREEN_TRUTH"), key("layoutScreenTruthOff"));
    bool leftoverLatin = onUnless(variable("MARLET_RULE_LEFTOVER_LATIN"), key("layoutLeftoverLatinOff"));

    bool noPersonalCorpus = variable("MARLET_NO_PERSONAL_CORPUS").has_value();
    bool noOpenDictionary = variable("MARLET_NO_OPEN_DICT").has_value();
    bool openDictNoConvert = variable("MARLET_OPEN_DICT_NO_CONVERT").has_value();
};

const Values& values() {
    return platform::Platform::current().shared<Values>();
}

} // namespace

bool onUnless(const std::optional<std::string>& variable, std::optional<bool> offKey) {
    if (variable == "0") {
        return false;
    }
    return !offKey.value_or(false);
}

bool offUnless(const std::optional<std::string>& variable, std::optional<bool> onKey) {
    if (variable == "1") {
        return true;
    }
    return onKey.value_or(false);
}

bool positiveKey(const std::optional<std::string>& variable, std::optional<bool> key) {
    if (variable) {
        return *variable != "0";
    }
    return key.value_or(true);
}

std::int64_t number(const std::optional<std::string>& variable, std::int64_t fallback) {
    return PackRules::floorValue(variable, fallback);
}

bool leadingSignLetter() {
    return values().leadingSignLetter;
}
bool ruAbbreviations() {
    return values().ruAbbreviations;
}
bool digitVetoDirectional() {
    return values().digitVetoDirectional;
}
bool unknownBothSides() {
    return values().unknownBothSides;
}
bool enNeedsWord() {
    return values().enNeedsWord;
}
bool enNeedsWordSigns() {
    return values().enNeedsWordSigns;
}
bool ruNeedsWord() {
    return values().ruNeedsWord;
}
bool ruNeedsWordOutsideContext() {
    return values().ruNeedsWordOutsideContext;
}
bool ruNeedsWordNearMiss() {
    return values().ruNeedsWordNearMiss;
}
std::int64_t ruNeedsWordTypoLen() {
    return values().ruNeedsWordTypoLen;
}
bool punctKeyLetter() {
    return values().punctKeyLetter;
}
bool flippedIsWord() {
    return values().flippedIsWord;
}
bool shortReading() {
    return values().shortReading;
}
bool shortPunctWord() {
    return values().shortPunctWord;
}
bool trailSignToEn() {
    return values().trailSignToEn;
}
std::int64_t shortGateMaxLen() {
    return values().shortGateMaxLen;
}
std::int64_t hyphenProseFloor() {
    return values().hyphenProseFloor;
}
bool targetWord() {
    return values().targetWord;
}
bool capsAbbrev() {
    return values().capsAbbrev;
}
bool innerMark() {
    return values().innerMark;
}
bool nonletterCore() {
    return values().nonletterCore;
}
bool digitTail() {
    return values().digitTail;
}
bool phraseStartLanguage() {
    return values().phraseStartLanguage;
}
std::int64_t liveRuPrefixLen() {
    return values().liveRuPrefixLen;
}
std::int64_t liveEnPrefixLen() {
    return values().liveEnPrefixLen;
}
bool liveRuPrefix() {
    return values().liveRuPrefix;
}
bool liveEnPrefix() {
    return values().liveEnPrefix;
}

bool shortRuCurated() {
    return values().shortRuCurated;
}
bool twinFreq() {
    return values().twinFreq;
}
bool livePrefix() {
    return values().livePrefix;
}
bool liveStem() {
    return values().liveStem;
}
std::int64_t liveStemMinLen() {
    return values().liveStemMinLen;
}
std::int64_t liveStemMinFreq() {
    return values().liveStemMinFreq;
}
bool liveStemFst() {
    return values().liveStemFst;
}

bool tisAlways() {
    return values().tisAlways;
}
bool tisInEdit() {
    return values().tisInEdit;
}
bool tisUnconfirmed() {
    return values().tisUnconfirmed;
}
bool truthFromKeys() {
    return values().truthFromKeys;
}
bool alreadyExactByKeys() {
    return values().alreadyExactByKeys;
}
bool appPriorConfirms() {
    return values().appPriorConfirms;
}
bool screenTruth() {
    return values().screenTruth;
}
bool leftoverLatin() {
    return values().leftoverLatin;
}

bool noPersonalCorpus() {
    return values().noPersonalCorpus;
}
bool noOpenDictionary() {
    return values().noOpenDictionary;
}
bool openDictNoConvert() {
    return values().openDictNoConvert;
}

} // namespace marlet::LayoutRules
