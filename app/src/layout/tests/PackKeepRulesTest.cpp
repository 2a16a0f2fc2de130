/*
 * Puts single words through the keep rules for language packs and checks whether each is
 * converted, kept or passed on, along with the typing context and log lines that result. The
 * fixture supplies a tiny Ukrainian model file and in-memory Russian and English frequencies, so a
 * word counts as known only if it is listed there. A test enables and selects sources first, then
 * calls apply, which has the switcher deliver the verdict. The last test calls the judgement
 * directly with explicit languages.
 */
#include "layout/PackKeepRules.hpp"

#include "layout/LayoutSwitcher.hpp"
#include "layout/PackJudgement.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace LayoutLanguagePacks;
using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

class PackKeepRulesTest : public testing::LayoutTest {
protected:
    // A switcher of the fixture's own rather than the shared one, so its words and typing context
    // start fresh in each test.
    LayoutSwitcher switcher;
    fs::path models = home() / "models";
    // The corrections carried out, as the log tells them.
    static std::vector<std::string> delivered() { return logLinesStarting("layout: corrected "); }

    PackKeepRulesTest() {
        fs::create_directories(models);
        // One word and its count per line, separated by a tab. The temporary stream closes at the
        // end of the statement, so the file is complete before the directory is handed to the
        // switcher.
        std::ofstream(models / "uk_freq.tsv") << "слово\t900\nсім\t500\n";
        switcher.words().setModelsDir(models);
        switcher.words().edit([&](LayoutWordData::Contents& data) {
            data.typingContextFrequencies["ru"] = {{"мыло", 40}, {"привет", 900}};
        });
        SpellData spelling;
        // at() throws when the key is absent, so the Russian table has to be stored by the edit
        // above first.
        spelling.corpusFreq = switcher.words().contents().typingContextFrequencies.at("ru");
        switcher.words().mergeSpellData(std::move(spelling), false);
        switcher.words().edit([&](LayoutWordData::Contents& data) {
            data.typingContextFrequencies["en"] = {{"the", 1000}, {"hello", 50}};
        });
        (void)platform::Defaults::standard().set("logUserText", true);
    }
    // What became of the word once the delivery carried the step's verdict out: converted, kept, or
    // left to the evaluator's own rules.
    enum class KeepOutcome { converted, kept, pass };
    // The verdict is delivered even when undecided, and the outcome combines both answers. An
    // undecided verdict is a pass; a decided one counts as converted only if the delivery reports
    // that it wrote. A conversion that the delivery refuses therefore reads as kept, the same as a
    // verdict to keep.
    KeepOutcome apply(std::string_view word) {
        const LayoutWordVerdict verdict = applyKeepRules(switcher.packContext(), word, true);
        const bool converted = switcher.correction().deliver(std::string(word), verdict, {});
        return !verdict.decided ? KeepOutcome::pass : converted ? KeepOutcome::converted : KeepOutcome::kept;
    }
    void select(std::string_view id) {
        ASSERT_EQ(sources.select(id), InputSources::noError);
        // Lets the work that follows from the change of source finish before a word is judged.
        clock.runUntilIdle();
    }
};

TEST_F(PackKeepRulesTest, WithoutAnEnabledPackEveryWordPasses) {
    // The same word is converted in the next test, where the only difference is that a Ukrainian
    // source is enabled.
    EXPECT_EQ(apply("ckjdj"), KeepOutcome::pass);
    EXPECT_EQ(apply("привет"), KeepOutcome::pass);
    EXPECT_THAT(delivered(), IsEmpty());
}

TEST_F(PackKeepRulesTest, AWordTypedOnTheWrongKeyboardIsConvertedIntoThePack) {
    enableOnly({InputSources::usID, InputSources::ukrainianPCID});
    // On the Ukrainian layout the keys c k j d j type с л о в о, which the model file lists with a
    // count of 900.
    EXPECT_EQ(apply("ckjdj"), KeepOutcome::converted);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_THAT(delivered()[0],
                ::testing::StartsWith("layout: corrected [5 chars: ckjdj] -> [5 chars: слово] (uk"));
    EXPECT_THAT(logLinesStarting("layout/R68: "),
                ElementsAre("layout/R68: [5 chars: ckjdj] -> [5 chars: слово] (en -> uk)"));

    // The delivery refuses (another correction is being written): the word counts as kept, typed on
    // the English keyboard.
    switcher.setCorrecting(true);
    EXPECT_EQ(apply("ckjdj"), KeepOutcome::kept);
    switcher.setCorrecting(false);
    EXPECT_EQ(switcher.typing().recentLang(), "en");
    EXPECT_EQ(switcher.typing().prevWord(), "ckjdj");
    // A word of its own language stays.
    EXPECT_EQ(apply("the"), KeepOutcome::kept);
    // The log already holds lines for ckjdj, so the prefix names the word and the last match is
    // taken.
    EXPECT_EQ(logLinesStarting("layout/R68: [3 chars: the]").back(),
              "layout/R68: [3 chars: the] cur=en → keep (word as typed)");
}

TEST_F(PackKeepRulesTest, APackWordOnTheRussianKeyboardIsKept) {
    enableOnly({InputSources::usID, InputSources::russianID, InputSources::ukrainianPCID});
    select(InputSources::russianID);
    // "сім" typed with the Russian layout on.
    EXPECT_EQ(apply("сым"), KeepOutcome::kept);
    EXPECT_EQ(switcher.typing().recentLang(), "ru");
    EXPECT_THAT(
        logLinesStarting("layout/R68: "),
        ElementsAre("layout/R68: [3 chars: сым] cur=ru → keep (a pack word on the Russian keyboard)"));
    EXPECT_EQ(apply("привет"), KeepOutcome::pass) << "a Russian word is the evaluator's";
}

TEST_F(PackKeepRulesTest, ARussianWordOnAPackKeyboardIsKept) {
    enableOnly({InputSources::usID, InputSources::russianID, InputSources::ukrainianPCID});
    select(InputSources::ukrainianPCID);
    // "мыло" typed with the Ukrainian layout on.
    EXPECT_EQ(apply("міло"), KeepOutcome::kept);
    EXPECT_EQ(switcher.typing().recentLang(), "uk");
    EXPECT_THAT(logLinesStarting("layout/R68: "),
                ElementsAre("layout/R68: [4 chars: міло] cur=uk → keep (a Russian word on the uk keyboard)"));
}

TEST_F(PackKeepRulesTest, TheUserTextSettingHidesTheKeepLines) {
    (void)platform::Defaults::standard().set("logUserText", false);
    enableOnly({InputSources::usID, InputSources::ukrainianPCID});
    // The outcome stays the same as with the setting on; only the line disappears.
    EXPECT_EQ(apply("the"), KeepOutcome::kept);
    EXPECT_THAT(logLinesStarting("layout/R68: "), IsEmpty());
}

class PackWordsRuleOffTest : public PackKeepRulesTest {
protected:
    // The base constructor runs first, so the switcher already exists when the rule is turned off.
    PackWordsRuleOffTest() { setEnvironment("MARLET_RULE_PACK_WORDS", "0"); }
};

TEST_F(PackWordsRuleOffTest, PackSourcesKeepAndTheRussianPairPasses) {
    enableOnly({InputSources::usID, InputSources::russianID, InputSources::ukrainianPCID});
    select(InputSources::ukrainianPCID);
    // With the rule off, the selected source decides: the same word is kept on the pack's source
    // and passed on from the U.S. one. Neither leads to a conversion.
    EXPECT_EQ(apply("ckjdj"), KeepOutcome::kept);
    select(InputSources::usID);
    EXPECT_EQ(apply("ckjdj"), KeepOutcome::pass);
    EXPECT_THAT(delivered(), IsEmpty());
}

class ArabicPilotTest : public PackKeepRulesTest {
protected:
    // The base constructor has already created the models directory and given it to the switcher,
    // so this only adds a file to it.
    ArabicPilotTest() {
        setEnvironment("MARLET_ARABIC_LAYOUT_PILOT", "1");
        std::ofstream(models / "ar_freq.tsv") << "كتاب\t900\n";
    }
};

// Text the pilot does not handle (a digit, a tatweel) and text synthetic keys may not carry stay as
// typed, before any judgement and without a line.
TEST_F(ArabicPilotTest, ArabicTextThatCannotBeRetypedIsKeptBeforeTheJudgement) {
    enableOnly({InputSources::usID, InputSources::arabicID});
    select(InputSources::arabicID);
    // The third word carries U+200F, an invisible right-to-left mark. Each is the listed word كتاب
    // with one character added, so the addition alone keeps it from the judgement.
    for (std::string_view word : {"كتاب1", "كتـاب", "كت\u200Fاب"}) {
        EXPECT_EQ(apply(word), KeepOutcome::kept) << word;
        // A word kept this early still becomes the previous word in the typing context.
        EXPECT_EQ(switcher.typing().prevWord(), word);
    }
    EXPECT_THAT(logLinesStarting("layout/R68: "), IsEmpty());
    EXPECT_EQ(apply("كتاب"), KeepOutcome::kept);
    EXPECT_THAT(logLinesStarting("layout/R68: "),
                ElementsAre("layout/R68: [4 chars: كتاب] cur=ar → keep (word as typed)"));
}

TEST_F(PackKeepRulesTest, JudgementOfReadings) {
    PackDecision decision = packDecision(switcher.packContext());
    enableOnly({InputSources::usID, InputSources::russianID, InputSources::ukrainianPCID});
    // Three forms of the apostrophe, a sign that occurs inside Ukrainian words.
    LayoutText::Set signs{"'", "\u02BC", "\u2019"};
    // Digits: the pair's evaluator decides when English is a candidate; the packs keep otherwise.
    EXPECT_EQ(judgeReadings("ckjdj2", "ru", {"uk", "en"}, signs, decision), PackVerdict::pass());
    EXPECT_EQ(judgeReadings("ckjdj2", "ru", {"uk"}, signs, decision), PackVerdict::keep("digits"));
    EXPECT_EQ(judgeReadings("слово2", "uk", {"en"}, signs, decision), PackVerdict::keep("digits"));
    // Capital abbreviations whose pack reading has two letters or more.
    EXPECT_EQ(judgeReadings("ЫЫ", "ru", {"uk"}, signs, decision), PackVerdict::keep("abbreviation"));
    EXPECT_EQ(judgeReadings("ЫЫ", "ru", {"uk", "en"}, signs, decision), PackVerdict::pass());
    EXPECT_EQ(judgeReadings("ckjdj", "en", {"uk"}, signs, decision), PackVerdict::convert("слово", "uk"));
    // The comma key types б on the Ukrainian layout, and словоб is not a listed word. The comma is
    // therefore set aside as punctuation and put back behind the converted слово.
    EXPECT_EQ(judgeReadings("ckjdj,", "en", {"uk"}, signs, decision), PackVerdict::convert("слово,", "uk"));
    EXPECT_EQ(judgeReadings("xyzzy", "en", {"uk"}, signs, decision),
              PackVerdict::keep("no reading is a word"));
}

} // namespace
} // namespace marlet
