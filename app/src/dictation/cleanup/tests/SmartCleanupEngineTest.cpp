/*
 * Tests the cleanup engine from end to end, together with the profile choice, shared skill set,
 * stored mode, regex helpers and number parsing it relies on. Several tests compare a whole
 * result, trace included, so a change in the order of stages or rules shows up even when the text
 * stays the same. The engine helper runs cleanup directly, while SmartCleanup::clean goes through
 * the app entry, which picks profiles by language and reads the active skills.
 */
#include "dictation/cleanup/SmartCleanupEngine.hpp"

#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"
#include "platform/foundation/Defaults.hpp"

#include <atomic>
#include <thread>

namespace marlet::testing {
namespace {

using Stage = SmartCleanupStage;
using Mode = SmartCleanupMode;

class SmartCleanupEngineTest : public SmartCleanupTest {};

TEST_F(SmartCleanupEngineTest, LiteralModeChangesNothing) {
    const std::string text = "um, new paragraph comma five percent";
    // Comparing the full result also proves that literal mode skips normalization, which would
    // have left a trace entry.
    EXPECT_EQ(engine(text, Mode::literal), (SmartCleanupResult{text, text, {}}));
    // Guards the check above: the same sentence does change in structured mode, so it really
    // contains something to rewrite.
    EXPECT_NE(engine(text, Mode::structured).text, text);
}

TEST_F(SmartCleanupEngineTest, ModesDecideWhichStagesRewrite) {
    // One sentence gives each stage some work: a filler, a slip corrected with "actually", a
    // number with a unit and a spoken comma.
    const std::string text = "Um, meet at five, actually six. Bring five percent comma please.";
    // Clean mode drops "Um," and "five, actually", then capitalises the new first word. The
    // percentage and the word "comma" stay, as those rewrites belong to structured mode.
    EXPECT_EQ(engine(text, Mode::clean).text, "Meet at six. Bring five percent comma please.");
    auto structured = engine(text, Mode::structured);
    EXPECT_EQ(structured.text, "Meet at six. Bring 5%, please.");
    // Entries follow the order of the stages, not of the text: "Um" comes first in the sentence,
    // yet the backtrack entry precedes the filler entry.
    EXPECT_EQ(structured.trace, (std::vector<SmartCleanupTrace>{
                                    traced(Stage::backtrack, "en.backtrack.tail", "en"),
                                    traced(Stage::fillers, "en.filler.hesitation", "en"),
                                    traced(Stage::structure, "en.command.comma", "en"),
                                    traced(Stage::numbers, "en.unit.percent", "en"),
                                    {Stage::normalization, {"common.normalization"}, std::nullopt},
                                }));
    EXPECT_EQ(structured.changedStages(),
              (std::vector<std::string>{"backtrack", "fillers", "structure", "numbers"}));
    // Empty text returns an empty trace, without even a normalization entry.
    EXPECT_EQ(engine("", Mode::structured), (SmartCleanupResult{"", "", {}}));
}

// Two structure entries must collapse into one name, and the normalization entry must not appear,
// so four trace entries give two stages.
TEST_F(SmartCleanupEngineTest, ChangedStagesKeepFirstSeenOrderWithoutNormalization) {
    SmartCleanupResult result{"a",
                              "b",
                              {traced(Stage::fillers, "en.filler.hesitation", "en"),
                               traced(Stage::structure, "en.command.comma", "en"),
                               traced(Stage::structure, "en.command.period", "en"),
                               {Stage::normalization, {"common.normalization"}, std::nullopt}}};
    EXPECT_EQ(result.changedStages(), (std::vector<std::string>{"fillers", "structure"}));
}

TEST_F(SmartCleanupEngineTest, LanguageChoosesTheProfiles) {
    auto ids = [](const SmartCleanupProfiles& profiles) {
        std::vector<std::string> out;
        for (const auto& profile : profiles) {
            out.push_back(profile->id.rawValue);
        }
        return out;
    };
    const std::string russian = "Мы были в этом городе";
    using Registry = SmartCleanupProfileRegistry;
    // A missing language and an empty one mean the same: use both profiles, Russian first.
    EXPECT_EQ(ids(Registry::profilesFor(std::nullopt, russian)), (std::vector<std::string>{"ru", "en"}));
    EXPECT_EQ(ids(Registry::profilesFor("", russian)), (std::vector<std::string>{"ru", "en"}));
    // The region is ignored, whether a hyphen or an underscore joins it to the language code.
    EXPECT_EQ(ids(Registry::profilesFor("ru-RU", russian)), (std::vector<std::string>{"ru"}));
    // The text has a say as well as the tag: English requested for a Russian sentence selects no
    // profile, so no rules of the wrong language run on it.
    EXPECT_TRUE(Registry::profilesFor("en", russian).empty());
    EXPECT_TRUE(Registry::profilesFor("de", "Wir waren dort").empty());
    EXPECT_EQ(ids(Registry::profilesFor("en_US", "we were there")), (std::vector<std::string>{"en"}));
    EXPECT_EQ(ids(Registry::profilesWithID(Registry::all(), "ru")), (std::vector<std::string>{"ru"}));
    EXPECT_TRUE(Registry::profilesWithID(Registry::all(), "uk").empty());

    // Both profiles: Russian rules run before English ones within a stage.
    auto both = engine("э-э, um, да", Mode::clean);
    // The Russian entry comes first because profiles run in registry order inside a stage. The
    // order of the hesitations in the text happens to agree here.
    EXPECT_EQ(both.trace.front(), traced(Stage::fillers, "ru.filler.hesitation", "ru"));
    EXPECT_EQ(both.trace[1], traced(Stage::fillers, "en.filler.hesitation", "en"));
    // An unsupported language leaves the text as it was, so the English filler stays and the first
    // letter is not raised.
    EXPECT_EQ(SmartCleanup::clean("um, hello", Mode::clean, "de").text, "um, hello");
}

// The same sentence is cleaned before and after the shared set is narrowed. Its "во-первых" form
// needs the discourse skill, which the baseline lacks, so the second call must return the input
// unchanged.
TEST_F(SmartCleanupEngineTest, TheAppEntryUsesTheActiveSkills) {
    const std::string discourse =
        "План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.";
    EXPECT_EQ(SmartCleanupSkillRuntime::shared().activeSkills(), SmartCleanupSkillRegistry::defaultSkills());
    EXPECT_EQ(SmartCleanup::clean(discourse, Mode::clean, "ru").text,
              "План:\n1. проверить\n2. перезапустить\n3. заработать.");
    SmartCleanupSkillRuntime::shared().setActiveSkills(SmartCleanupSkillRegistry::baselineSkills());
    EXPECT_EQ(SmartCleanup::clean(discourse, Mode::clean, "ru").text, discourse);
}

// Four threads make 50 cleanups each while the main thread switches between the full and baseline
// sets. Either complete answer is acceptable at any moment; a third text would mean that one
// cleanup had worked with a mixture of sets. How often each answer occurs is left open, as it
// depends on scheduling.
TEST_F(SmartCleanupEngineTest, CleanupsOnSeveralThreadsSeeOneSkillSetEach) {
    const std::string discourse =
        "План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.";
    const std::string listed = "План:\n1. проверить\n2. перезапустить\n3. заработать.";
    // The workers just add to this counter, and the assertion waits for the main thread. It is
    // atomic because all four may add at once.
    std::atomic<int> odd{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                auto text = SmartCleanup::clean(discourse, Mode::clean, "ru").text;
                odd += text != discourse && text != listed;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        SmartCleanupSkillRuntime::shared().setActiveSkills(
            i % 2 ? SmartCleanupSkillRegistry::baselineSkills() : SmartCleanupSkillRegistry::defaultSkills());
    }
    // The workers capture local variables by reference, so they must finish before the test
    // returns, and before the count is read.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(odd.load(), 0);
}

TEST_F(SmartCleanupEngineTest, ModesHaveRawValuesTitlesAndAreResetAtLaunch) {
    EXPECT_EQ(rawValue(Mode::structured), "structured");
    EXPECT_EQ(smartCleanupModeNames.parse("clean"), Mode::clean);
    // Parsing a raw value is case-sensitive, so the capitalised word is rejected.
    EXPECT_FALSE(smartCleanupModeNames.parse("Clean"));
    EXPECT_EQ(title(Mode::literal), "Literal");
    EXPECT_EQ(summary(Mode::clean), "slips, fillers and explicit lists");
    EXPECT_FALSE(smartCleanupStageNames.parse("commands"));
    auto& defaults = platform::Defaults::standard();
    ASSERT_TRUE(defaults.set(smartCleanupModeKey, "structured"));
    ASSERT_TRUE(defaults.set(smartCleanupLiteralDefaultKey, true));
    ASSERT_TRUE(defaults.set("smartCleanup.scenarios.v1", "kept"));
    // The reset removes the two mode keys and must leave other cleanup data, here the stored
    // scenarios, in place.
    resetStoredSmartCleanupMode(defaults);
    EXPECT_FALSE(defaults.object(smartCleanupModeKey));
    EXPECT_FALSE(defaults.object(smartCleanupLiteralDefaultKey));
    EXPECT_TRUE(defaults.object("smartCleanup.scenarios.v1"));
}

TEST_F(SmartCleanupEngineTest, RegexHelpers) {
    using R = SmartCleanupRegex;
    // A regex alternation takes the first branch that fits, so longer phrases have to come first;
    // with "step" ahead, "steps" would match just its first four letters.
    EXPECT_EQ(R::alternation({"step", "steps", "first step"}), "first step|steps|step");
    EXPECT_EQ(R::alternation({}), "");
    // The words are escaped: the dot in "a.b" must not match any character, and the brackets in
    // "(x)" must not form a group.
    auto dotted = R::compile("(?:" + R::alternation({"a.b", "(x)"}) + ")", {});
    EXPECT_FALSE(dotted.hasMatch(u"axb"));
    EXPECT_TRUE(dotted.hasMatch(u"(x)"));
    // An apostrophe, full stop or hyphen inside a word keeps it whole, while punctuation and
    // spaces between words are dropped.
    EXPECT_EQ(R::words(u"Don’t pay 3.5 for e-mail, ok"),
              (std::vector<std::u16string>{u"Don’t", u"pay", u"3.5", u"for", u"e-mail", u"ok"}));
    EXPECT_TRUE(R::words(u" ,.; ").empty());
    auto digits = R::compile(R"(\d+)", {});
    // Returning no value keeps the matched text.
    EXPECT_EQ(R::transformingMatches(digits, u"a1b22c", [](const auto&, auto) { return std::nullopt; }),
              u"a1b22c");
    // An empty string differs from no value: it deletes the match. Here "1" becomes "one" and "22"
    // disappears, giving "aonebc".
    EXPECT_EQ(R::transformingMatches(
                  digits, u"a1b22c",
                  [](const platform::RegexMatch& m, std::u16string_view) -> std::optional<std::u16string> {
                      return m.text() == u"1" ? u"one" : u"";
                  }),
              u"aonebc");
    // Options are part of what identifies a compiled pattern; sharing by text alone would give one
    // caller the other's case rule.
    EXPECT_FALSE(
        R::compile("x", {}).sharesCompiledPattern(R::compile("x", platform::RegexOptions::caseInsensitive)));
}

// The prefix tree replaces a flat list of words, so it must find exactly the same ranges, not just
// agree on whether there is a match.
TEST_F(SmartCleanupEngineTest, PrefixTreeMatchesWhatTheAlternationMatches) {
    const auto& ru = *SmartCleanupProfileRegistry::russian();
    std::vector<std::string> words;
    for (const auto& [word, value] : ru.listNumbers) {
        words.push_back(word);
    }
    // This extra word is the beginning of others, such as "один", so the tree needs a node where
    // one word ends and longer ones continue.
    words.push_back("од");
    const std::u16string text = platform::Text::toUtf16(
        "Один, одиннадцать и ОДНА; четвёртый четвертое пятый пятнадцать двадцать од одн шестнадцатый");
    // The surroundings test different choices: no boundary lets a match end inside a word, the
    // lookarounds demand whole words, and the trailing space can force the matcher back to a
    // shorter branch.
    for (std::string around : {"(%)", "(?<![\\p{L}\\p{N}_])(%)(?![\\p{L}\\p{N}_])", "(%)\\s"}) {
        auto withBody = [&](const std::string& body) {
            std::string pattern = around;
            return pattern.replace(pattern.find('%'), 1, body);
        };
        auto flat = SmartCleanupRegex::compile(withBody(SmartCleanupRegex::alternation(words)),
                                               platform::RegexOptions::caseInsensitive);
        auto tree = SmartCleanupRegex::compile(withBody(SmartCleanupRegex::prefixTree(words)),
                                               platform::RegexOptions::caseInsensitive);
        EXPECT_EQ(tree.matchRanges(text), flat.matchRanges(text)) << around;
    }
}

// The flag allows ordinal words: "Первый" is 1 with it and nothing without it, while digits and
// words such as "одна" are accepted with either value.
TEST_F(SmartCleanupEngineTest, NumberValues) {
    const auto& ru = *SmartCleanupProfileRegistry::russian();
    const auto& en = *SmartCleanupProfileRegistry::english();
    EXPECT_EQ(ru.numberValue(u"12", false), 12);
    EXPECT_EQ(ru.numberValue(u"+12", true), 12);
    EXPECT_EQ(ru.numberValue(u"-3", false), -3);
    // These two lines fix the edges of the 64-bit range: the lowest value parses, and one above
    // the highest is refused instead of wrapping round.
    EXPECT_EQ(ru.numberValue(u"-9223372036854775808", false), INT64_MIN);
    EXPECT_FALSE(ru.numberValue(u"9223372036854775808", false));
    // The entire text has to be an integer in ASCII digits with an optional sign; a lone sign, a
    // fraction, trailing letters and digits of other scripts have no value.
    for (std::u16string none : {u"12a", u"1.5", u"", u"+", u"٣"}) {
        EXPECT_FALSE(ru.numberValue(none, true));
    }
    EXPECT_EQ(ru.numberValue(u"Первый", true), 1);
    EXPECT_FALSE(ru.numberValue(u"Первый", false));
    EXPECT_EQ(ru.numberValue(u"одна", false), 1);
    EXPECT_EQ(ru.numberValue(u"две", true), 2);
    EXPECT_EQ(ru.numberValue(u"четвёртый", true), 4);
    EXPECT_EQ(en.numberValue(u"Tenth", true), 10);
    // A compound number has no value, even though single words such as "Tenth" do.
    EXPECT_FALSE(en.numberValue(u"twenty-one", true));
    EXPECT_EQ(ru.listNumbers.size(), 48u);
    EXPECT_EQ(en.listNumbers.size(), 31u);
}

} // namespace
} // namespace marlet::testing
