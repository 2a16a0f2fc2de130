/*
 * Exercises the language packs end to end: which languages the enabled sources put in play, how a
 * word is assigned to one of them, and how word lists, floors and the spell checker judge it. The
 * fixture wires the pack context to word data in a temporary folder, to the key source and to the
 * typing state, so a test steers the packs by changing those. Lists, caches and floors are read
 * once, so a test writes its files and environment before the first call that needs them. The
 * Arabic pilot and the edge and shape helpers are called directly, without the context.
 */
#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/PackJudgement.hpp"
#include "layout/PackRules.hpp"
#include "layout/PackWordTests.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace LayoutLanguagePacks;
using platform::InputSources;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// The packs over the state they read: the word data, the keys' source and the typing state.
class LanguagePacksTest : public testing::LayoutTest {
protected:
    // Members are built in the order they are declared, and later ones take earlier ones as
    // arguments: typing needs generations and frontmost, and packs needs words, keyTruth and
    // typing. Moving one above what it is built from would hand over an object that does not exist
    // yet.
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typing{generations, frontmost};
    // A harness's source: while it is set, no pack is in play.
    LayoutKeyTruth::SourceProvider sourceIDProvider;
    LayoutKeyTruth keyTruth{sourceIDProvider};
    LayoutWordData words{LayoutWordData::modelsDirectory(), {}};
    // The lambda reads the member at each call, so a test can set or clear the provider after the
    // context is built.
    LayoutPackContext packs{words, keyTruth, typing, [this] { return bool(sourceIDProvider); }};
    fs::path models = home() / "models";

    LanguagePacksTest() {
        fs::create_directories(models);
        // The word data starts on the regular models directory and is then pointed at the test's
        // own folder, so only the lists a test writes there are found.
        words.setModelsDir(models);
    }
    void writeList(std::string_view name, std::string_view text) { std::ofstream(models / name) << text; }
    void select(std::string_view id) {
        // A failed ASSERT leaves only this helper, not the test that called it. The clock then
        // runs until idle so that work queued by the switch is finished before the next check.
        ASSERT_EQ(sources.select(id), InputSources::noError);
        clock.runUntilIdle();
    }
};

TEST_F(LanguagePacksTest, TheMachineFollowsTheEnabledSources) {
    enableOnly({InputSources::usID, InputSources::ukrainianPCID});
    EXPECT_EQ(currentMachine(), (Machine{{"uk"}, false}));
    EXPECT_EQ(languagesInPlay(packs), (std::vector<std::string>{"en", "uk"}));
    EXPECT_EQ(languageOfWord("привіт", packs), "uk");
    // Disabling a layout changes the next machine without a restart.
    enableOnly(
        {InputSources::usID, InputSources::russianID, InputSources::ukrainianID, InputSources::greekID});
    // Russian is enabled here but is not listed among the packs; what changes for it is the flag,
    // which was false while only US and Ukrainian were on.
    EXPECT_EQ(currentMachine(), (Machine{{"uk", "el"}, true}));
    EXPECT_EQ(languageOfWord("привет", packs), "ru");
    // Every letter of "привет" exists in both Russian and Ukrainian, so the alphabet cannot settle
    // it. Russian wins until the last non-English language typed is Ukrainian.
    typing.setLastNonEnglishTyped("uk");
    EXPECT_EQ(languageOfWord("привет", packs), "uk");
    EXPECT_EQ(languageOfWord("καλημέρα", packs), "el");
    // The Greek letters are not counted, so the single Latin "h" outweighs them all.
    EXPECT_EQ(languageOfWord("καλhμέρα", packs), "en") << "counts Latin and Cyrillic letters only";
    // The keep rules are stricter about the same mixed word and give no language at all.
    EXPECT_EQ(wordLanguageForKeepRules("καλhμέρα", {"uk", "el"}, true, packs), std::nullopt);
    EXPECT_EQ(languageOfWord("...", packs), std::nullopt);
    EXPECT_EQ(wordLanguageForKeepRules("...", {"uk", "el"}, true, packs), "en") << "the current source's";
    EXPECT_EQ(conversionTarget("uk", packs), "en");
    // English has no fixed partner. It goes to Ukrainian, the last non-English language set above,
    // until a pack source is selected; then that source's language wins.
    EXPECT_EQ(conversionTarget("en", packs), "uk");
    select(InputSources::greekID);
    EXPECT_EQ(conversionTarget("en", packs), "el");
    EXPECT_TRUE(isOnPackSource(packs));

    // A harness, or a contract run, sees no packs.
    sourceIDProvider = [] { return std::string(InputSources::usID); };
    EXPECT_EQ(machine(packs), Machine{});
    // The provider is cleared first, so the empty machine below can only come from the environment
    // variable.
    sourceIDProvider = nullptr;
    setEnvironment("MARLET_CONTRACT_TEST_RUNTIME", "1");
    EXPECT_EQ(machine(packs), Machine{});
}

TEST_F(LanguagePacksTest, APackLanguagesSourceIsTheEnabledSelectedOrRememberedOne) {
    enableOnly({InputSources::usID});
    EXPECT_EQ(LayoutLanguagePacks::sourceIDForLanguage("uk"), "com.apple.keylayout.Ukrainian-PC")
        << "none enabled: the first";
    enableOnly({InputSources::usID, InputSources::ukrainianID, InputSources::ukrainianPCID});
    EXPECT_EQ(LayoutLanguagePacks::sourceIDForLanguage("uk"), "com.apple.keylayout.Ukrainian-PC");
    // The remembered source overrides the choice made among enabled sources, and the selected
    // source below overrides the remembered one.
    ASSERT_TRUE(platform::Defaults::standard().set("layoutPackSource.uk", "com.apple.keylayout.Ukrainian"));
    EXPECT_EQ(LayoutLanguagePacks::sourceIDForLanguage("uk"), "com.apple.keylayout.Ukrainian");
    select(InputSources::ukrainianPCID);
    EXPECT_EQ(LayoutLanguagePacks::sourceIDForLanguage("uk"), "com.apple.keylayout.Ukrainian-PC")
        << "the selected one first";
    EXPECT_EQ(LayoutLanguagePacks::sourceIDForLanguage("ar"), std::nullopt) << "the Arabic pilot is off";

    // Typing on pack sources remembers each change once.
    std::vector<std::string> writes;
    auto observer = platform::Defaults::standard().observe("layoutPackSource.uk", [&] {
        writes.push_back(*platform::Defaults::standard().string("layoutPackSource.uk"));
    });
    // The store still holds Ukrainian from above while Ukrainian-PC is selected. The first call
    // therefore writes Ukrainian-PC and the other two find nothing to change, which leaves one
    // write for three calls.
    for (int key = 0; key < 3; ++key) {
        languagesInPlay(packs);
    }
    select(InputSources::ukrainianID);
    languagesInPlay(packs);
    languagesInPlay(packs);
    EXPECT_THAT(writes, ElementsAre("com.apple.keylayout.Ukrainian-PC", "com.apple.keylayout.Ukrainian"));
}

TEST_F(LanguagePacksTest, WordListsAreReadOnceAndAMissingOneSaysSoOnce) {
    // Each row tests one way a count can be written: absent or not a number counts as 1, an empty
    // field between two tabs is skipped, and a negative number is kept as it is.
    writeList("uk_freq.tsv", "слово\n"
                             "мʼяч\t5\n"
                             "так\tabc\n"
                             "дім\t\t7\n"
                             "п'ять\t-3\n");
    std::shared_ptr<const Lexicon> uk = loadLexicon("uk", models);
    EXPECT_EQ(*uk, (Lexicon{{"слово", 1}, {"мʼяч", 5}, {"так", 1}, {"дім", 7}, {"п'ять", -3}}));
    // Both the modifier apostrophe and the curly one become the plain one, so a word is found
    // whichever of them was typed.
    EXPECT_EQ(lookupKey("М\u02BCЯЧ", ukrainian()), "м'яч");
    EXPECT_EQ(lookupKey("П\u2019ять", ukrainian()), "п'ять");
    // The last capital sigma becomes the final form "ς", while accents are neither added nor
    // removed: the two spellings of this word keep separate keys.
    EXPECT_EQ(lookupKey("ΛΟΓΟΣ", greek()), "λογος");
    EXPECT_EQ(lookupKey("ΛΌΓΟΣ", greek()), "λόγος");
    EXPECT_EQ(lookupKey("λόγοσ", greek()), "λόγοσ") << "only a typed capital sigma ends finally";
    EXPECT_TRUE(lexiconPrefixes("uk", models)->contains("сло"));
    EXPECT_TRUE(lexiconPrefixes("uk", models)->contains("слов"));
    // Only proper prefixes are held. A whole word would count as a prefix only if a longer word in
    // the list began with it.
    EXPECT_FALSE(lexiconPrefixes("uk", models)->contains("слово"));
    // The negative count is subtracted: 1 + 5 + 1 + 7 - 3 = 11.
    EXPECT_EQ(lexiconTotal(*uk, "uk"), 11);

    EXPECT_TRUE(loadLexicon("el", models)->empty());
    // The empty result of the first call is cached like a real list and counts as loaded, which is
    // why the log below has a single line for Greek.
    EXPECT_TRUE(loadLexicon("el", models)->empty());
    EXPECT_TRUE(isWordListLoaded("el"));
    EXPECT_THAT(
        logLinesStarting("layout/pack: "),
        ElementsAre("layout/pack: uk word list uk_freq.tsv - 5 words",
                    "layout/pack: el word list el_freq.tsv - 0 words (MISSING: el conversion is off)"));
    resetCaches();
    EXPECT_FALSE(isWordListLoaded("el"));
}

TEST_F(LanguagePacksTest, AlphabetsClaimLettersByTheirBaseLetter) {
    using Kind = AlphabetAnswer::Kind;
    EXPECT_EQ(alphabetLanguage("ἄλφα", {"el"}).kind, Kind::language) << "ἄ is claimed through α";
    // No letter of the word belongs to Greek, so the alphabets have nothing to say. In the next
    // check Greek and Latin letters are mixed, and that is a definite answer that the word fits no
    // language.
    EXPECT_EQ(alphabetLanguage("alfa", {"el"}).kind, Kind::noAnswer);
    EXPECT_EQ(alphabetLanguage("αlfa", {"el"}).kind, Kind::noLanguage);
    EXPECT_EQ(alphabetLanguage("слово", {"uk", "el"}).kind, Kind::noAnswer) << "Cyrillic packs claim nothing";
}

TEST_F(LanguagePacksTest, RuleSwitchesAndFloorsParseStrictly) {
    // A switch is on unless its value is exactly "0". Even "false" and "00" leave it on.
    EXPECT_TRUE(PackRules::switchValue(std::nullopt));
    EXPECT_TRUE(PackRules::switchValue(""));
    EXPECT_TRUE(PackRules::switchValue("false"));
    EXPECT_TRUE(PackRules::switchValue("00"));
    EXPECT_FALSE(PackRules::switchValue("0"));
    struct Case {
        std::optional<std::string> value;
        std::int64_t floor;
    };
    // The whole string must be one number that fits in 64 bits, otherwise the fallback of 50 is
    // used. One leading plus is accepted, but spaces and a doubled sign are not. A negative floor
    // is a valid value and is not clamped.
    for (const Case& c : std::vector<Case>{{std::nullopt, 50},
                                           {"", 50},
                                           {"abc", 50},
                                           {" 60", 50},
                                           {"60 ", 50},
                                           {"+60", 60},
                                           {"-5", -5},
                                           {"0", 0},
                                           {"+-1", 50},
                                           {"+", 50},
                                           {"99999999999999999999", 50},
                                           {"-9223372036854775808", INT64_MIN}}) {
        EXPECT_EQ(PackRules::floorValue(c.value, 50), c.floor) << c.value.value_or("(absent)");
    }
}

// The floors of two- and three-letter words ("να" of `count`, "και" of `shortCount`), unset when
// empty; a count of zero never makes a strict word, whatever the floor.
struct FloorCase {
    std::string twoLetterFloor;
    std::int64_t count;
    bool strictWord;
    std::string shortFloor = "";
    // One below the default floor of 50, so "και" fails by default while "του", written with
    // exactly 50, passes.
    std::int64_t shortCount = 49;
    bool strictShortWord = false;
};
class PackFloorTest : public LanguagePacksTest, public ::testing::WithParamInterface<FloorCase> {};

// The floors are read once per process: each case gets its own.
TEST_P(PackFloorTest, StrictShortWordsNeedTheirFloor) {
    // An empty parameter leaves the variable unset, so the default floor applies. Setting it has
    // to come before the first isWord call, which fixes the floor for the rest of the process.
    if (!GetParam().twoLetterFloor.empty()) {
        setEnvironment("MARLET_PACK_TWO_LETTER_FLOOR", GetParam().twoLetterFloor);
    }
    if (!GetParam().shortFloor.empty()) {
        setEnvironment("MARLET_PACK_SHORT_FLOOR", GetParam().shortFloor);
    }
    writeList("el_freq.tsv", "να\t" + std::to_string(GetParam().count) + "\nκαι\t" +
                                 std::to_string(GetParam().shortCount) + "\nτου\t50\nμηδέν\t0\nκαλά\t1\n");
    EXPECT_TRUE(isWord("να", "el", false, packs));
    EXPECT_EQ(isWord("να", "el", true, packs), GetParam().strictWord);
    EXPECT_EQ(isWord("και", "el", true, packs), GetParam().strictShortWord);
    // The capitals are folded before the lookup, so this finds "του" with its count of 50.
    EXPECT_TRUE(isWord("ΤΟΥ", "el", true, packs));
    // A word listed with a count of zero is still a word in the loose test; the strict test also
    // wants a count above zero.
    EXPECT_TRUE(isWord("μηδέν", "el", false, packs));
    EXPECT_FALSE(isWord("μηδέν", "el", true, packs));
    EXPECT_FALSE(isWord("όχι", "el", false, packs));
    EXPECT_TRUE(isWord("καλά", "el", true, packs)) << "a longer word needs a count of one";
}

TEST_F(LanguagePacksTest, TheSpellCheckerAcceptsWhatItFindsNoFaultIn) {
    // The state is edited in two steps so that the first check sees spelling data marked as loaded
    // but with no language, which must refuse even a real word.
    words.edit([](LayoutWordData::Contents& data) { data.spellLoaded = true; });
    EXPECT_FALSE(spellCheckerAccepts("дом", packs)) << "without a checker language";
    words.edit([&](LayoutWordData::Contents& data) { data.spellLang = "ru_RU"; });
    EXPECT_TRUE(spellCheckerAccepts("дом", packs));
    for (std::string_view word : {"ъ", "щщщщ"}) {
        EXPECT_FALSE(spellCheckerAccepts(word, packs)) << word;
    }
}
// The pair 199 and 200 pins the default two-letter floor from both sides. With " 150" the value
// does not parse, so the default of 200 returns and a count of 150 is too low. A floor of 0 still
// refuses a count of 0.
INSTANTIATE_TEST_SUITE_P(Floors, PackFloorTest,
                         ::testing::Values(FloorCase{"", 199, false}, FloorCase{"", 200, true},
                                           FloorCase{"", 150, false}, FloorCase{"150", 150, true},
                                           FloorCase{" 150", 150, false},
                                           FloorCase{"0", 0, false, "0", 0, false},
                                           FloorCase{"1", 1, true, "1", 1, true}));

TEST_F(LanguagePacksTest, ArabicPilotRefusals) {
    struct Case {
        std::string_view text;
        std::optional<std::string> reason;
    };
    // "lhg" passes because it is what the keys of an Arabic word give on a Latin layout, while
    // "habibi" is Arabic spelled out in Latin letters and must stay. Brackets and capitals do not
    // hide a romanization, and Arabic digits count as numbers just as Latin ones do.
    const Case cases[] = {
        {"", "empty"},
        {"habibi", "romanization"},
        {"(Habibi)", "romanization"},
        {"lhg", std::nullopt},
        {"lhg2", "number"},
        {"م٢", "number"},
        {"a@b", "protected_shape"},
        {"\u0645\u064E", "mark"},
        {"a\u200Fb", "control"},
        {"\u0645\u0640\u0645", "tatweel"},
        {"پ", "unsupported_scalar"},
        {"€", "unsupported_scalar"},
        {"سلام،", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArabicLayoutPilot::refusal(c.text), c.reason) << c.text;
    }
    TypingFixLanguages::SourceIDs both{"com.apple.keylayout.US", "com.apple.keylayout.Arabic"};
    TypingFixLanguages::SourceIDs arabicOnly{"com.apple.keylayout.Arabic"};
    EXPECT_EQ(ArabicLayoutPilot::pairRefusal("en", "com.apple.keylayout.US", arabicOnly), "pair_not_enabled");
    // Both sources are enabled here, so the refusal is about the current source: it has to be the
    // very one the pilot pairs with the language.
    EXPECT_EQ(ArabicLayoutPilot::pairRefusal("en", "com.apple.keylayout.British", both), "wrong_source");
    EXPECT_EQ(ArabicLayoutPilot::pairRefusal("en", std::nullopt, both), "wrong_source");
    EXPECT_EQ(ArabicLayoutPilot::pairRefusal("ru", "com.apple.keylayout.US", both), "wrong_source");
    EXPECT_EQ(ArabicLayoutPilot::pairRefusal("en", "com.apple.keylayout.US", both), std::nullopt);

    // Conversion goes key by key: l, h and g sit where م, ا and ل are, and the next check takes
    // the same keys back.
    EXPECT_EQ(ArabicLayoutPilot::convert("lhg", "en", "ar", "com.apple.keylayout.US", both), "مال");
    EXPECT_EQ(ArabicLayoutPilot::convert("مال", "ar", "en", "com.apple.keylayout.Arabic", both), "lhg");
    EXPECT_EQ(ArabicLayoutPilot::convert("lhg", "en", "ar", "com.apple.keylayout.Arabic", both),
              std::nullopt);
    EXPECT_EQ(ArabicLayoutPilot::convert("lhg", "en", "ru", "com.apple.keylayout.US", both), std::nullopt);
    // One character that cannot be converted refuses the whole text; nothing is converted in part.
    EXPECT_EQ(ArabicLayoutPilot::convert("l€g", "en", "ar", "com.apple.keylayout.US", both), std::nullopt);
    // The calls above work with the pilot off because they do not ask for the switch. What the
    // switch withholds is the pack itself.
    EXPECT_FALSE(ArabicLayoutPilot::isEnabled());
    EXPECT_EQ(pack("ar"), nullptr);
}

TEST_F(LanguagePacksTest, SplittingEdgesAndWordShapes) {
    PackWordTests::Edges edges = PackWordTests::splitEdges("«(слово)»,");
    EXPECT_EQ(edges.leading, "«(");
    EXPECT_EQ(edges.core, "слово");
    EXPECT_EQ(edges.trailing, ")»,");
    // With no core to surround, all the signs go to the leading edge.
    EXPECT_EQ(PackWordTests::splitEdges("...").leading, "...");
    LayoutText::Set apostrophe{"'"};
    // The set names the signs allowed inside a word. They must stand between letters, so a leading
    // apostrophe spoils the shape even when it is in the set.
    EXPECT_TRUE(PackWordTests::hasWordShape("п'ять", apostrophe));
    EXPECT_FALSE(PackWordTests::hasWordShape("'ять", apostrophe));
    EXPECT_FALSE(PackWordTests::hasWordShape("п'ять", {}));
    EXPECT_FALSE(PackWordTests::hasWordShape("а--б", {}));
    // The arguments are the new edge, the old edge and whether it is the leading one. Growth is
    // measured next to the word: a leading "(" gains a quote after it, and a trailing ")" gains
    // "!" before it.
    EXPECT_TRUE(PackWordTests::edgeGrowthAllowed("(\"", "(", true));
    EXPECT_FALSE(PackWordTests::edgeGrowthAllowed("([", "(", true));
    EXPECT_TRUE(PackWordTests::edgeGrowthAllowed("!)", ")", false));
    // Quotes of any style on both sides do not count; one other sign on either side does.
    EXPECT_FALSE(PackWordTests::edgesHaveNonQuote("«", "\""));
    EXPECT_TRUE(PackWordTests::edgesHaveNonQuote("«", "."));
}

} // namespace
} // namespace marlet
