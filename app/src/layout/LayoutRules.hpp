#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The switches and tunables of the word judgement, each read once per process at first use: the
// environment variable first, then a settings key where the rule has one, then the default.
namespace LayoutRules {

// --- Reading rules, public for their tests.
// On by default: "0" turns it off; otherwise the settings key, when given and true, turns it off.
bool onUnless(const std::optional<std::string>& variable, std::optional<bool> offKey);
// Off by default: "1" turns it on; otherwise the settings key, when given and true, turns it on.
bool offUnless(const std::optional<std::string>& variable, std::optional<bool> onKey);
// On by default, positive key: a present variable decides ("0" off, anything else on); absent, the
// key's stored Boolean decides; absent or of another type, on.
bool positiveKey(const std::optional<std::string>& variable, std::optional<bool> key);
// A whole decimal integer with an optional sign, else the default.
std::int64_t number(const std::optional<std::string>& variable, std::int64_t fallback);

// --- Word judgement.
bool leadingSignLetter();
bool ruAbbreviations();
bool digitVetoDirectional();
bool unknownBothSides();
bool enNeedsWord();
bool enNeedsWordSigns(); // off with the word "strip"
bool ruNeedsWord();
bool ruNeedsWordOutsideContext(); // off with the word "ctx"
bool ruNeedsWordNearMiss();       // off with the word "strict"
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

} // namespace LayoutRules
} // namespace marlet
