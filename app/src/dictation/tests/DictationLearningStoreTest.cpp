/*
 * Tests how learned replacements are chosen, applied, stored and recovered, and how a correction
 * is turned into a candidate for one. The static applyRules is tried on lists built by hand, while
 * the store's own methods go through Defaults, so the tests can plant damaged bytes there and read
 * back what a save leaves. Newly learned rules go to the front of the list, and several
 * expectations rest on that order. The last two tests cover LearnedRulePattern, which prepares a
 * source once and quickly rules out texts that cannot contain it.
 */
#include "dictation/DictationLearningStore.hpp"

#include "common/AppIdentity.hpp"
#include "dictation/LearnedRulePattern.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ReadBack.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using LearnedRule = LearnedDictationReplacement;
using Scope = DictationLearningScope;

// The identifier and name are given on purpose: a global rule must drop both, which the test of a
// fresh rule confirms.
LearnedRule globalRule(std::string source, std::string replacement) {
    return LearnedRule(std::move(source), std::move(replacement), Scope::global, "ignored", "Ignored");
}

// The identifier is optional, so a rule of application scope that names no application can be made
// as well.
LearnedRule applicationRule(std::string source, std::string replacement,
                            std::optional<std::string> bundleID) {
    return LearnedRule(std::move(source), std::move(replacement), Scope::application, std::move(bundleID),
                       "App");
}

class DictationLearningStoreTest : public testing::AppTest {
protected:
    DictationLearningStore& store = DictationLearningStore::shared();
    platform::Defaults& defaults = platform::Defaults::standard();

    // Gives an empty string both when nothing is stored and when the value is not of the data
    // kind.
    std::string storedBytes() const {
        const auto data = defaults.data(DictationLearningStore::rulesKey);
        return data ? data->bytes : std::string();
    }
};

// Matching ignores case and accepts any run of white space between the words of a source, a line
// break included. The source must stand as a whole word, so neither "iphones" nor "iphone_x" is
// touched. A blank source matches nothing, and a bracket is taken literally.
TEST_F(DictationLearningStoreTest, RulesApplyAsWholeWordsEachOnTheResultOfTheOneBefore) {
    struct Case {
        std::vector<LearnedRule> rules;
        std::optional<std::string> bundleID;
        std::string text, expected;
    };
    // Order shows in two rows. "new york" first becomes "New York" and then "New Yorck", although
    // the "york" rule is listed first. With "com.a", the application's rule turns "gpt" into "chat
    // gpt", from which the global rule makes "ChatGPT". The replacement is inserted as plain text,
    // so "$1" is no group reference. A rule without an identifier holds only where the context has
    // none either.
    const std::vector<Case> cases{
        {{globalRule("iphone", "iPhone")}, std::nullopt, "I love IPHONE.", "I love iPhone."},
        {{globalRule("iphone", "iPhone")}, std::nullopt, "iphones and iphone_x", "iphones and iphone_x"},
        {{globalRule("open ai", "OpenAI")}, std::nullopt, "open   ai and open\nai", "OpenAI and OpenAI"},
        {{globalRule("цена", "$1 \\0 $")}, std::nullopt, "цена", "$1 \\0 $"},
        {{globalRule("york", "Yorck"), globalRule("new york", "New York")},
         std::nullopt,
         "new york",
         "New Yorck"},
        {{globalRule("gpt", "GPT"), applicationRule("gpt", "GPT-4", "com.a")}, "com.a", "gpt", "GPT-4"},
        {{globalRule("gpt", "GPT"), applicationRule("gpt", "GPT-4", "com.a")}, "com.b", "gpt", "GPT"},
        {{globalRule("gpt", "GPT"), applicationRule("gpt", "GPT-4", "com.a")}, std::nullopt, "gpt", "GPT"},
        {{globalRule("chat gpt", "ChatGPT"), applicationRule("gpt", "chat gpt", "com.a")},
         "com.a",
         "gpt",
         "ChatGPT"},
        {{applicationRule("gpt", "GPT-4", std::nullopt)}, std::nullopt, "gpt", "GPT-4"},
        {{applicationRule("gpt", "GPT-4", std::nullopt)}, "com.a", "gpt", "gpt"},
        {{globalRule("   ", "x")}, std::nullopt, "a   b", "a   b"},
        {{globalRule("(", "x"), globalRule("б", "в")}, std::nullopt, "( б", "x в"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationLearningStore::applyRules(c.text, c.rules, c.bundleID), c.expected) << c.text;
    }
}

TEST_F(DictationLearningStoreTest, OnlyTheFirstRuleOfASourceInTheOrderApplies) {
    // The newer of two global rules for one source (loaded first) wins; an application rule goes
    // before both.
    const std::vector<LearnedRule> rules{globalRule("Кот", "Пёс"), globalRule("кот", "Волк"),
                                         applicationRule("КОТ", "Лис", "com.a")};
    EXPECT_EQ(DictationLearningStore::applyRules("кот", rules, std::nullopt), "Пёс");
    EXPECT_EQ(DictationLearningStore::applyRules("кот", rules, "com.a"), "Лис");
}

// Source (ignoring case), scope and identifier together form the key. Five rules are learned:
// "JSON" replaces "Jason", and "JS" replaces "J" but not "J2", which belongs to another
// application. Three remain, the newest first: JS, JSON, J2.
TEST_F(DictationLearningStoreTest, LearningReplacesTheRuleOfTheSameSourceScopeAndApplication) {
    store.learnRule(globalRule("джейсон", "Jason"));
    store.learnRule(applicationRule("джейсон", "J", "com.a"));
    store.learnRule(applicationRule("джейсон", "J2", "com.b"));
    store.learnRule(globalRule("Джейсон", "JSON"));
    store.learnRule(applicationRule("ДЖЕЙСОН", "JS", "com.a"));
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    for (const auto& rule : store.loadRules()) {
        kept.emplace_back(rule.replacement, rule.bundleID);
    }
    EXPECT_THAT(kept, ElementsAre(std::pair{std::string("JS"), std::optional<std::string>("com.a")},
                                  std::pair{std::string("JSON"), std::optional<std::string>()},
                                  std::pair{std::string("J2"), std::optional<std::string>("com.b")}));
    EXPECT_EQ(store.applyRules("джейсон", DictationContext{"com.a", "A"}), "JS");
    EXPECT_EQ(store.applyRules("джейсон", std::nullopt), "JSON");
}

// The exact bytes are pinned because rules already saved must stay readable. A global rule omits
// bundleID and appName, and a whole number of seconds is still written with a fraction, as 3.0.
TEST_F(DictationLearningStoreTest, RulesAreStoredAsOneCompactJsonArrayInADataValue) {
    const LearnedRule application("a", "b", Scope::application, "com.a", "App", "ID-1", platform::Date{12.5});
    const LearnedRule everywhere("c", "d", Scope::global, "com.a", "App", "ID-2", platform::Date{3});
    store.saveRules({application, everywhere});
    EXPECT_EQ(storedBytes(),
              "[{\"id\":\"ID-1\",\"source\":\"a\",\"replacement\":\"b\",\"scope\":\"application\","
              "\"bundleID\":\"com.a\",\"appName\":\"App\",\"createdAt\":12.5},"
              "{\"id\":\"ID-2\",\"source\":\"c\",\"replacement\":\"d\",\"scope\":\"global\","
              "\"createdAt\":3.0}]");
    EXPECT_THAT(store.loadRules(), ElementsAre(application, everywhere));

    // Saving an empty list removes the key instead of storing an empty array.
    store.saveRules({});
    EXPECT_FALSE(defaults.object(DictationLearningStore::rulesKey));
    EXPECT_TRUE(store.loadRules().empty());
}

TEST_F(DictationLearningStoreTest, AFreshRuleGetsAnUpperCaseUuidAndTheCurrentTime) {
    const auto rule = globalRule("a", "b");
    EXPECT_THAT(rule.id,
                ::testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    // An exact comparison is possible because the rule takes its time from the fixture's clock,
    // which moves when a test advances it.
    EXPECT_EQ(rule.createdAt, clock.now());
    EXPECT_FALSE(rule.bundleID);
    EXPECT_FALSE(rule.appName);
}

// Two kinds of damage are planted: data whose only rule has an unknown scope, and a string where
// data is expected. Both load as no rules, so the text passes through unchanged.
TEST_F(DictationLearningStoreTest, AnUnreadableValueIsKeptAsideOnceBeforeTheNextSaveReplacesIt) {
    const std::string unreadable =
        "[{\"id\":\"1\",\"source\":\"secret\",\"replacement\":\"x\",\"scope\":\"galaxy\",\"createdAt\":1}]";
    for (const auto& stored : {platform::Defaults::Value(platform::Defaults::Data{unreadable}),
                               platform::Defaults::Value(std::string("not data"))}) {
        ASSERT_TRUE(defaults.set(DictationLearningStore::rulesKey, stored));
        EXPECT_TRUE(store.loadRules().empty());
        EXPECT_EQ(store.applyRules("secret", std::nullopt), "secret");
    }
    // The loop ended with the string in place, so the damaged data is put back before the first
    // save.
    ASSERT_TRUE(defaults.set(DictationLearningStore::rulesKey, platform::Defaults::Data{unreadable}));
    store.learnRule(globalRule("джейсон", "JSON"));
    // A second save finds readable rules and must not set anything aside again, hence no corrupt-2
    // file.
    store.learnRule(globalRule("слак", "Slack"));

    const auto rules = store.loadRules();
    ASSERT_EQ(rules.size(), 2u);
    const std::filesystem::path folder = AppIdentity::supportDirectory();
    const auto copy = folder / "dictationLearning.rules.v1.corrupt-1.json";
    // The copy keeps the original bytes, including the rule that could not be read, so nothing is
    // lost by the overwrite.
    EXPECT_EQ(testing::readBack(copy).value_or(""), unreadable);
    EXPECT_EQ(testing::modeOf(copy), 0600u);
    EXPECT_FALSE(std::filesystem::exists(folder / "dictationLearning.rules.v1.corrupt-2.json"));
    // The loads before this wrote no such line; the single one comes from the save that made the
    // copy.
    EXPECT_EQ(
        logLinesStarting("dictation learning:"),
        std::vector<std::string>{"dictation learning: ⚠ stored rules damaged: 0 kept, 1 dropped - set aside "
                                 "as dictationLearning.rules.v1.corrupt-1.json"});
    // The planted source word must not reach any log line, whatever its prefix.
    for (const auto& line : logLines()) {
        EXPECT_THAT(line, Not(HasSubstr("secret")));
    }
}

// One rule that does not decode (an unknown scope, a byte that is not UTF-8) costs only itself: the
// others apply, and the next learning keeps them beside the new rule.
TEST_F(DictationLearningStoreTest, ABadRuleSpoilsNoOther) {
    const auto good = globalRule("джейсон", "JSON");
    std::string list = LearnedRule::encode({good});
    // Takes off the closing bracket so that two damaged rules can be appended; the second one
    // brings the bracket back.
    list.pop_back();
    list += R"(,{"id":"2","source":"слак","replacement":"Slack","scope":"galaxy","createdAt":1})";
    // The byte 0xFF never occurs in valid UTF-8. An ordinary literal is needed here, since a raw
    // one would keep the escape as text.
    list += ",{\"id\":\"3\",\"source\":\"\xff\",\"replacement\":\"y\",\"scope\":\"global\",\"createdAt\":1}]";
    ASSERT_TRUE(defaults.set(DictationLearningStore::rulesKey, platform::Defaults::Data{list}));
    EXPECT_THAT(store.loadRules(), ElementsAre(good));
    EXPECT_EQ(store.applyRules("это джейсон", std::nullopt), "это JSON");

    store.learnRule(globalRule("зум", "Zoom"));
    EXPECT_EQ(store.loadRules().size(), 2u);
    // The new rule sits at the front, so the surviving one has moved to index 1, unchanged down to
    // its identifier and time.
    EXPECT_EQ(store.loadRules().at(1), good);
    EXPECT_EQ(testing::readBack(std::filesystem::path(AppIdentity::supportDirectory()) /
                                "dictationLearning.rules.v1.corrupt-1.json")
                  .value_or(""),
              list);
    EXPECT_EQ(
        logLinesStarting("dictation learning:"),
        std::vector<std::string>{"dictation learning: ⚠ stored rules damaged: 1 kept, 2 dropped - set aside "
                                 "as dictationLearning.rules.v1.corrupt-1.json"});
}

// Newest first, the rules give Slack (com.a), json, Figma (com.b) and JSON. In "com.a", Figma does
// not hold, and JSON repeats json, of which the newer spelling stays. Without a context only json
// is left.
TEST_F(DictationLearningStoreTest, LearnedTermsAreTheReplacementsThatHoldNewestFirstWithoutCaseRepeats) {
    store.learnRule(globalRule("a", "JSON"));
    store.learnRule(applicationRule("b", "Figma", "com.b"));
    store.learnRule(globalRule("c", "json"));
    store.learnRule(applicationRule("d", "Slack", "com.a"));
    EXPECT_THAT(store.learnedTerms(DictationContext{"com.a", "A"}), ElementsAre("Slack", "json"));
    EXPECT_THAT(store.learnedTerms(std::nullopt), ElementsAre("json"));
}

TEST_F(DictationLearningStoreTest, TheLastDeliveryReplacesTheOneBefore) {
    EXPECT_FALSE(store.latestDelivered());
    store.rememberDelivered("раз", "Раз", std::nullopt, SmartCleanupMode::literal);
    // Moves the time on, so the expected date can only be that of the second delivery.
    clock.advance(5);
    store.rememberDelivered("два", "Два", DictationContext{"com.a", "A"}, SmartCleanupMode::structured);
    EXPECT_EQ(store.latestDelivered(), (LastDeliveredDictation{"два", "Два", DictationContext{"com.a", "A"},
                                                               SmartCleanupMode::structured, clock.now()}));
}

// Exactly one run of words may be replaced, with something unchanged left beside it; "джейсон"
// corrected to "JSON" on its own gives nothing. Pure insertions, deletions and changes of
// punctuation give nothing either. Five replaced words are accepted, six are not.
TEST_F(DictationLearningStoreTest, ACorrectionGivesOneLocalRunOfUpToFiveWords) {
    struct Case {
        std::string delivered, corrected;
        std::optional<DictationCorrectionCandidate> expected;
    };
    using C = DictationCorrectionCandidate;
    // Punctuation is treated differently inside and at the end: "New, York" is learned as "New
    // York", but "Slack." keeps its full stop. A change of case alone does count, as with
    // "iPhone". A replacement may be 80 characters long, and one of 81 is refused.
    const std::vector<Case> cases{
        {"я люблю джейсон формат", "я люблю JSON формат", C{"джейсон", "JSON"}},
        {"отправь это в слак", "отправь это в Slack", C{"слак", "Slack"}},
        {"отправь это в слак", "отправь это в Slack.", C{"слак", "Slack."}},
        {"iphone is great", "iPhone is great", C{"iphone", "iPhone"}},
        {"джейсон", "JSON", std::nullopt},
        {"hello world", "hello, world!", std::nullopt},
        {"hello world", "hello big world", std::nullopt},
        {"hello big world", "hello world", std::nullopt},
        {"x a b c d e f y", "x A B C D E F y", std::nullopt},
        {"x a b c d e y", "x A B C D E y", C{"a b c d e", "A B C D E"}},
        {"пойду в школу", "пойду во школу", std::nullopt},
        {"лететь в new-york завтра", "лететь в New, York завтра", C{"new-york", "New York"}},
        {"a b", "", std::nullopt},
        {"", "a b", std::nullopt},
        {"я и я", "я и я", std::nullopt},
        {"go to xx", "go to " + std::string(81, 'y'), std::nullopt},
        {"go to x1", "go to " + std::string(80, 'y'), C{"x1", std::string(80, 'y')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.correctionCandidate(c.delivered, c.corrected), c.expected)
            << c.delivered << " → " << c.corrected;
    }
}

TEST_F(DictationLearningStoreTest, TheFrontmostContextNamesAnApplicationWithoutIdentifierOrName) {
    launch("com.example.Safari", "Safari");
    EXPECT_EQ(DictationContext::frontmost(), (DictationContext{"com.example.Safari", "Safari"}));
    // The application launched last is in front. Having no identifier, it gets one made from its
    // process number, and the name must still not be empty.
    const auto bare = launch(std::nullopt, std::nullopt);
    const auto context = DictationContext::frontmost();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->bundleID, "pid." + std::to_string(bare->pid()));
    EXPECT_FALSE(context->appName.empty());
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// The patterns are shared by the exact spelling of the source: the same text gives the same
// object, while "open ai" gets another even though it would match the same texts.
TEST(LearnedRulePatternTest, EachSourceIsPreparedOnceAndItsFirstWordRulesOutTextsItCannotMatch) {
    const auto first = LearnedRulePattern::of("Open  AI");
    EXPECT_EQ(LearnedRulePattern::of("Open  AI"), first) << "made once, then shared";
    EXPECT_NE(LearnedRulePattern::of("open ai"), first) << "each source has its own";
    EXPECT_EQ(first->lowered, "open  ai");
    // Both spaces are kept in the lowered source and counted: 4 + 2 + 2 = 8.
    EXPECT_EQ(first->characters, 8u);
    struct Case {
        std::u16string text;
        bool mayMatch;
    };
    // A true answer is only a "perhaps". "reopened" contains "open" and gets through, although the
    // pattern with its word boundaries would turn it down. A false answer must be final, since the
    // text is then not searched at all.
    for (const auto& c : std::vector<Case>{{u"we use OPEN ai", true},
                                           {u"reopened", true}, // the word alone, without its boundaries
                                           {u"we use closed ai", false},
                                           {u"", false}}) {
        EXPECT_EQ(first->mayMatch(platform::Text::caseFolded(c.text)), c.mayMatch)
            << platform::Text::toUtf8(c.text);
    }
    const auto blank = LearnedRulePattern::of("   ");
    // A blank source has no pattern, so whoever uses the object has to check for one. A true
    // answer from mayMatch does not promise it.
    EXPECT_FALSE(blank->pattern);
    EXPECT_TRUE(blank->mayMatch(u"anything")) << "nothing to rule out with";
}

// The search that rules texts out must never rule out one the pattern matches, even where a case
// differs by more than lower-casing: a final sigma, a sharp s, the Kelvin sign, a long s.
TEST(LearnedRulePatternTest, NoTextThePatternMatchesIsRuledOut) {
    struct Case {
        std::string source;
        std::u16string text;
    };
    int matched = 0;
    for (const auto& c : std::vector<Case>{{"σοφός", u"ΣΟΦΌΣ"},
                                           {"σοφός", u"σοφόσ"},
                                           {"ΣΟΦΌΣ", u"σοφός"},
                                           {"straße", u"STRASSE"},
                                           {"straße", u"STRAẞE"},
                                           {"kelvin", u"\u212Aelvin"},
                                           {"sun", u"\u017Fun"},
                                           {"ЁЖИК", u"ёжик"},
                                           {"İstanbul", u"i̇stanbul"}}) {
        const auto made = LearnedRulePattern::of(c.source);
        ASSERT_TRUE(made->pattern) << c.source;
        // Whether the pattern matches such a pair is left to the engine. Only when it does must
        // mayMatch agree, because a false answer would lose a replacement.
        if (made->pattern->hasMatch(c.text)) {
            ++matched;
            EXPECT_TRUE(made->mayMatch(platform::Text::caseFolded(c.text)))
                << c.source << " in " << platform::Text::toUtf8(c.text);
        }
    }
    // Guards against an empty success: if the engine matched none of the nine pairs, the
    // expectation inside the loop would never run.
    EXPECT_GE(matched, 6) << "the engine matches most of these without regard to case";
}

} // namespace
} // namespace marlet
