/*
 * Runs dictations through `PreparedDictation::make` and checks the text after the stages, the
 * names of the steps that changed it and the log lines they wrote. Settings and learned rules are
 * put in place first, since `make` takes neither as an argument and finds them in shared state.
 * The later tests turn to `DictationPromptPlan::make`, which joins the vocabulary, learned terms
 * and personal terms into one prompt text with two counts.
 */
#include "dictation/PreparedDictation.hpp"

#include "common/DictationSettings.hpp"
#include "dictation/DictationPromptPlan.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using LearnedRule = LearnedDictationReplacement;
using Scope = DictationLearningScope;

class PreparedDictationTest : public testing::AppTest {
protected:
    // `PreparedDictation::make` is not handed a store, so a rule reaches it through this shared
    // instance.
    DictationLearningStore& store = DictationLearningStore::shared();
    const DictationContext editor{"com.example.Editor", "Editor"};
};

TEST_F(PreparedDictationTest, SnappedTermsGoBeforeTheLearnedRules) {
    DictationSettings::setCustomVocabulary("Telegram");
    store.learnRule(LearnedRule("джейсон", "JSON", Scope::global, std::nullopt, std::nullopt));
    // This rule would make «Telegraph», but the vocabulary has already snapped «Telegran» to
    // «Telegram», so the rule finds nothing to replace. With the steps swapped the output would
    // read «Telegraph».
    store.learnRule(
        LearnedRule("Telegran", "Telegraph", Scope::application, editor.bundleID, editor.appName));
    const auto prepared = PreparedDictation::make("напиши в Telegran про джейсон", editor);
    EXPECT_EQ(prepared.sourceText, "напиши в Telegran про джейсон");
    EXPECT_EQ(prepared.learnedText, "напиши в Telegram про JSON");
    EXPECT_EQ(prepared.outputText, "напиши в Telegram про JSON");
    EXPECT_THAT(prepared.changes, ElementsAre("terms", "learned"));
    EXPECT_THAT(logLinesStarting("terms: "), ElementsAre("terms: Telegran → Telegram"));
}

TEST_F(PreparedDictationTest, EachStepThatChangedTheTextIsNamedInStepOrder) {
    DictationSettings::setCustomVocabulary("");
    struct Case {
        std::string text;
        std::vector<std::string> changes;
        std::string output;
        // Rows that leave the modes out ask for `literal` and expect it back. With `structured`
        // asked, the spoken «Дословно» still brings the mode down to `literal`; `clean` without
        // that word stays `clean`.
        SmartCleanupMode asked = SmartCleanupMode::literal;
        SmartCleanupMode used = SmartCleanupMode::literal;
    };
    for (const auto& c : std::vector<Case>{
             {"просто текст", {}, "просто текст"},
             {"Дословно, привет", {"trigger"}, "Привет"},
             {"Проверь Апи ключ", {"acronyms"}, "Проверь API-ключ"},
             {"Дословно, привет", {"trigger"}, "Привет", SmartCleanupMode::structured, SmartCleanupMode::literal},
             {"просто текст", {}, "просто текст", SmartCleanupMode::clean, SmartCleanupMode::clean},
         }) {
        const auto prepared = PreparedDictation::make(c.text, std::nullopt, c.asked, "ru");
        EXPECT_EQ(prepared.changes, c.changes) << c.text;
        EXPECT_EQ(prepared.outputText, c.output) << c.text;
        EXPECT_EQ(prepared.cleanupMode, c.used) << c.text;
        EXPECT_EQ(prepared.sourceText, c.text);
    }
    EXPECT_THAT(logLinesStarting("acronyms: "), ElementsAre("acronyms: Апи ключ → API-ключ"));
    EXPECT_THAT(logLinesStarting("Smart Cleanup: mode"),
                ElementsAre(::testing::StartsWith("Smart Cleanup: mode «"),
                            ::testing::StartsWith("Smart Cleanup: mode «")));
}

TEST_F(PreparedDictationTest, APromptTakesTheVocabularyWholeThenTermsWithinTheLimit) {
    struct Case {
        std::string vocabulary;
        std::vector<std::string> learned, personal;
        // The two numbers concern the personal terms alone: how many distinct ones, ignoring case,
        // the text contains, then how many there are. With "grafana", "Word", "word" and the
        // vocabulary «Grafana» both are 2, as «grafana» is already in the text.
        DictationPromptPlan expected;
    };
    // Adding «, bcdef» costs 7 characters: 411 + 7 = 418 still fits, 415 + 7 = 422 does not. The
    // vocabulary itself is not cut: 430 letters plus «, Grafana» make 439 and stay whole.
    const std::string long415(415, 'a');
    const std::string long430(430, 'b');
    for (const auto& c : std::vector<Case>{
             {"", {}, {}, {"", 0, 0}},
             {"Kubernetes, kubectl\nGrafana", {}, {}, {"Kubernetes, kubectl, Grafana", 0, 0}},
             {"Grafana", {}, {"grafana", "Word", "word"}, {"Grafana, Word", 2, 2}},
             {"x, X", {"JSON", "json"}, {"Json"}, {"x, JSON", 1, 1}},
             {long415, {"bcdef"}, {"yz"}, {long415, 0, 1}},
             {long415.substr(0, 411), {"bcdef"}, {"yz"}, {long415.substr(0, 411) + ", bcdef", 0, 1}},
             {long430 + ", Grafana", {"JSON"}, {"grafana", "other"}, {long430 + ", Grafana", 1, 2}},
         }) {
        std::vector<LearnedRule> rules; // newest first
        for (std::size_t i = 0; i < c.learned.size(); ++i) {
            rules.emplace_back("source " + std::to_string(i), c.learned[i], Scope::global, std::nullopt,
                               std::nullopt);
        }
        store.saveRules(rules);
        DictationSettings::setCustomVocabulary(c.vocabulary);
        EXPECT_EQ(DictationPromptPlan::make(std::nullopt, store, c.personal), c.expected) << c.vocabulary;
    }
}

TEST_F(PreparedDictationTest, LearnedTermsOfThePromptFollowTheApplication) {
    DictationSettings::setCustomVocabulary("");
    // Both rules are bound to an application, so the editor's prompt takes «Figma» alone and a
    // prompt without a context takes neither.
    store.learnRule(LearnedRule("a", "Slack", Scope::application, "com.other", "Other"));
    store.learnRule(LearnedRule("b", "Figma", Scope::application, editor.bundleID, editor.appName));
    EXPECT_EQ(DictationPromptPlan::make(editor, store, {}).text, "Figma");
    EXPECT_EQ(DictationPromptPlan::make(std::nullopt, store, {}).text, "");
}

} // namespace
} // namespace marlet
