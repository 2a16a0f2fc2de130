/*
 * Checks the second layout decision model and the shadow core that compares it with the existing
 * one. The table tests build evidence by hand and pass it to LanguagePairV2, which answers keep,
 * convert or defer together with a reason. The ShadowCoreV2 tests feed it single keys, let it
 * assemble the evidence for a word, and read the comparison lines from the log. Key memory belongs
 * to each core object, so the order of observe and erase calls decides what a word's evidence
 * contains.
 */
#include "layout/LanguagePairV2.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/ShadowCoreV2.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Small word lists in place of the spelling data.
LanguagePairV2 pair() {
    // Static because the lambdas stored in the returned pair refer to these sets after this
    // function has ended.
    static const std::set<std::string> words{"en:hello", "en:cat", "en:sql", "ru:привет", "ru:кот"};
    static const std::set<std::string> curated{"ru:он", "ru:кот"};
    auto in = [](const std::set<std::string>& set) {
        // Keys look like "en:cat", so the same letters can be a word in one language and not in
        // the other. The answer is always a definite true or false, never the empty optional.
        return [&set](std::string_view word, std::string_view language) -> std::optional<bool> {
            return set.contains(std::string(language) + ":" + std::string(word));
        };
    };
    LanguagePairV2 p;
    p.first = "ru";
    p.second = "en";
    p.isWord = in(words);
    p.isShortWordCurated = in(curated);
    p.convert = [](std::string_view word, std::string_view from, std::string_view to) {
        return LayoutMaps::convert(word, from, to);
    };
    p.protectedPrefix = [](std::string_view word, std::string_view language) {
        return language == "ru" && word == "прив";
    };
    return p;
}

// The word's keys, each delivered in `language` (none: keys without a language).
EvidenceModelV2 typed(std::string_view word, std::optional<std::string> language, bool closed = true,
                      WordStartV2 start = WordStartV2::clean) {
    EvidenceModelV2 evidence;
    evidence.word = word;
    // A boundary means the word is finished; without one it is still being typed, and the decision
    // may be put off.
    evidence.boundary = closed ? std::optional<std::string>(" ") : std::nullopt;
    evidence.start = start;
    // One key per visible character, with keycode 0 throughout.
    for (const std::string& c : platform::Text::graphemes(word)) {
        evidence.keys.push_back({0, c, language});
    }
    return evidence;
}

class ShadowDecisionTest : public testing::LayoutTest {};

TEST_F(ShadowDecisionTest, TheDecisionTable) {
    using V = VerdictV2;
    struct Case {
        EvidenceModelV2 evidence;
        DecisionResultV2 expected;
    };
    // Each reading goes through the layout map: "ghbdtn" gives "привет", "руддщ" gives "hello",
    // "rjn" gives "кот" and "ЫЙД" gives "SQL". The delivering layout comes first: with "uk" keys
    // "ghbdtn" is kept although its Russian reading is a word. "rjn" shows the other conditions:
    // unfinished it waits, finished it converts, and finished after a click it stays.
    const Case cases[] = {
        {typed("123", "en"), {V::keep(), "no-letter-core"}},
        {typed("ghbdtn", "uk"), {V::keep(), "foreign-layout"}},
        {typed("hello", "en"), {V::keep(), "dict-current"}},
        // Quotes are not part of the core; keys without a language fall back to the script.
        {typed("\"ghbdtn\"", std::nullopt), {V::convert("ru"), "dict-twin"}},
        {typed("руддщ", "ru"), {V::convert("en"), "dict-twin|tis-hold"}},
        {typed("прив", "ru", false), {V::deferToBoundary(), "r12-prefix-veto"}},
        {typed("rjn", "en", false), {V::deferToBoundary(), "short-core-awaits-boundary"}},
        {typed("rjn", "en", true, WordStartV2::click), {V::keep(), "short-token-edit-gate"}},
        {typed("rjn", "en"), {V::convert("ru"), "dict-twin"}},
        {typed("xyzq", "en"), {V::keep(), "no-evidence"}},
        {typed("xyzq", "en", false), {V::deferToBoundary(), "no-evidence-yet"}},
        // Capitals on the English layout whose reading is not a curated short word stay.
        {typed("ABC", "en"), {V::keep(), "r39-caps-keep"}},
        {typed("ABC", "en", false), {V::deferToBoundary(), "r39-caps-live-veto"}},
        // ... unless it is one: "RJN" reads "КОТ".
        {typed("RJN", "en"), {V::convert("ru"), "dict-twin"}},
        // Capitals on the Russian layout that are no Russian word are pulled to English.
        {typed("ЫЙД", "ru"), {V::convert("en"), "r39-caps-rescue"}},
        {typed("ЫЙДЫЙ", "ru"), {V::keep(), "no-evidence"}},
        {typed("Ы", "ru"), {V::keep(), "no-evidence"}}, // one capital is no abbreviation
    };
    LanguagePairV2 p = pair();
    for (const Case& c : cases) {
        EXPECT_EQ(p.decide(c.evidence), c.expected) << c.evidence.word;
    }
}

TEST_F(ShadowDecisionTest, DisagreeingKeysFallBackToTheScript) {
    EvidenceModelV2 mixed = typed("ab", "en");
    // The two keys now name different languages and stay that way for the rest of the test, so
    // only the letters of the word change the answer: "ab" is Latin, "aб" has one letter of each
    // script, and "12" has none.
    mixed.keys[1].deliveredBy = "ru";
    EXPECT_EQ(LanguagePairV2::keysLanguage(mixed), "en");
    mixed.word = "aб";
    EXPECT_EQ(LanguagePairV2::keysLanguage(mixed), "ru"); // a tie counts as Russian
    mixed.word = "12";
    EXPECT_EQ(LanguagePairV2::keysLanguage(mixed), std::nullopt);
}

// A backspace right after a boundary begins the next word as an edit.
TEST_F(ShadowDecisionTest, ABackspaceAfterTheBoundaryBeginsTheNextWord) {
    ShadowCoreV2 core;
    for (char c : std::string("old ")) {
        core.observe(1, std::string(1, c), "en");
    }
    // Takes back the space. The keys of "old" do not return with it, but the deletion is counted
    // for the word that follows.
    core.erase();
    core.observe(2, "r", "en");
    EXPECT_EQ(core.erased(), 1);
    LayoutSwitcher switcher;
    // The word has four characters and the core remembers one key, "r"; the three characters
    // before it get entries with neither keycode nor language.
    EvidenceModelV2 evidence = core.evidence("oldr", " ", LayoutSwitcher::BufStart::bs, switcher.typing());
    EXPECT_EQ(evidence.erasedCount, 1);
    EXPECT_THAT(evidence.keys,
                ElementsAre(KeyEvidenceV2{std::nullopt, "o", std::nullopt},
                            KeyEvidenceV2{std::nullopt, "l", std::nullopt},
                            KeyEvidenceV2{std::nullopt, "d", std::nullopt}, KeyEvidenceV2{2, "r", "en"}));
}

TEST_F(ShadowDecisionTest, KeyMemoryFollowsTheWordBeingTyped) {
    ShadowCoreV2 core;
    for (char c : std::string("old ")) {
        core.observe(1, std::string(1, c), "en");
    }
    core.observe(2, "r", "en");
    core.observe(3, "x", "en");
    // Removes "x" with its keycode 3, leaving "r"; with "j" and "n" added, the remembered keycodes
    // are 2, 4 and 5.
    core.erase();
    core.observe(4, "j", "en");
    core.observe(5, "n", "en");
    core.observe(std::nullopt, "ab", "en"); // not one character
    EXPECT_EQ(core.erased(), 1);
    LayoutSwitcher switcher;
    // Three remembered keys meet four characters. Matching from the front would pair "r" with "c";
    // matching from the end puts each key on its own character.
    EvidenceModelV2 evidence = core.evidence("crjn", " ", LayoutSwitcher::BufStart::click, switcher.typing());
    // Aligned from the end: the "c" was never observed in this word.
    EXPECT_THAT(evidence.keys,
                ElementsAre(KeyEvidenceV2{std::nullopt, "c", std::nullopt}, KeyEvidenceV2{2, "r", "en"},
                            KeyEvidenceV2{4, "j", "en"}, KeyEvidenceV2{5, "n", "en"}));
    EXPECT_EQ(evidence.start, WordStartV2::click);
    EXPECT_EQ(evidence.erasedCount, 1);

    // The 129th key drops the first.
    for (int i = 0; i < 129; ++i) {
        // Keycodes run from 0 to 128. With 1 at the front, key 0 has gone along with everything
        // before it, and the 128 keys from 1 to 128 remain.
        core.observe(i, "z", "en");
    }
    EXPECT_EQ(core.observed().size(), ShadowCoreV2::keysKept);
    EXPECT_EQ(core.observed().front().keycode, 1);
}

TEST_F(ShadowDecisionTest, ComparisonLinesOnlyForFlipsConversionsAndBoundaries) {
    (void)platform::Defaults::standard().set("logUserText", true);
    ShadowCoreV2 core;
    LayoutSwitcher switcher; // no spelling data: no word is known, so nothing converts
    EvidenceModelV2 evidence = typed("ghbdtn", "en", false);
    // No flip took place and the new model only defers, so there is nothing to compare and no line
    // is written.
    core.shadowLive(evidence, false, switcher.words());
    EXPECT_THAT(logLinesStarting("shadow/v2: "), IsEmpty());
    // The same evidence with the flip flag set: the old side counts as "convert", the new one
    // still defers, and the disagreement is logged.
    core.shadowLive(evidence, true, switcher.words());
    evidence.boundary = " ";
    // At a boundary a line appears even when both sides keep the word. The reason changes from
    // "no-evidence-yet" to "no-evidence" because the word is now closed.
    core.shadowBoundary(evidence, false, switcher.words());
    EXPECT_THAT(
        logLinesStarting("shadow/v2: "),
        ElementsAre("shadow/v2: [6 chars: ghbdtn] live old=convert new=defer disagree reason=no-evidence-yet",
                    "shadow/v2: [6 chars: ghbdtn] boundary old=keep new=keep agree reason=no-evidence"));
}

TEST_F(ShadowDecisionTest, OffUnlessSwitchedOn) {
    // A null pointer is how shared() says that the comparison is off, so callers have to test it
    // before use.
    EXPECT_EQ(ShadowCoreV2::shared(), nullptr);
}

TEST_F(ShadowDecisionTest, OnWithTheEnvironmentSwitch) {
    setEnvironment("MARLET_V2_SHADOW", "1");
    EXPECT_NE(ShadowCoreV2::shared(), nullptr);
}

} // namespace
} // namespace marlet
