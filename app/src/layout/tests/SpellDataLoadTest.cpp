#include "common/DictationSettings.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

class SpellDataLoadTest : public testing::LayoutTest {};

// The first word that needs the spelling data must not wait for it on the main thread: the read
// goes to a queue, and words count as not known until it is published.
TEST_F(SpellDataLoadTest, TheFirstNeedStartsTheReadOffTheMainThreadAndDoesNotWait) {
    std::filesystem::path models = home() / "models";
    std::filesystem::create_directories(models);
    std::ofstream(models / "ru_freq.tsv") << "кошка\t5\n";
    LayoutWordData words{models, {}};

    EXPECT_NE(words.isKnownWord("кошка", "ru"), true);
    EXPECT_NE(words.isKnownWord("кошка", "ru"), true);
    EXPECT_FALSE(words.spellLoaded());
    clock.runUntilIdle();

    EXPECT_TRUE(words.spellLoaded());
    EXPECT_EQ(words.isKnownWord("кошка", "ru"), true);
    EXPECT_EQ(
        logCount("layout/spell: spelling data still loading — until it arrives, words count as not known"),
        1);
    EXPECT_EQ(logLinesStarting("layout/load: read off main in ").size(), 1u);
}

// A beginning of 3 to 8 letters is live when two corpus words longer than it start with it.
TEST_F(SpellDataLoadTest, LiveBeginningsAreThoseOfTwoLongerWords) {
    SpellData::Frequencies corpus{{"привет", 1},    {"привал", 0},     {"прилив", 9},
                                  {"абвгдеёжз", 1}, {"абвгдеёжзи", 1}, {"при", 5},
                                  {"кот", 5},       {"кота", 1},       {"коты", 1},
                                  {"жзийклмн", 1},  {"жзийклмно", 1}};
    // An eight-letter word is no beginning of itself: "жзийклмн" has one longer word, not two.
    std::map<std::int64_t, SpellData::Words> expected{
        {3, {"при", "абв", "кот", "жзи"}},
        {4, {"прив", "абвг", "жзий"}},
        {5, {"абвгд", "жзийк"}},
        {6, {"абвгде", "жзийкл"}},
        {7, {"абвгдеё", "жзийклм"}},
        {8, {"абвгдеёж"}},
    };
    EXPECT_EQ(LayoutWordData::buildLivePrefixes(corpus), expected);
}

// The person's own words raise the corpus count by ten per use up to 150, and never lower it; the
// custom vocabulary's Russian words of three letters or more count 150.
TEST_F(SpellDataLoadTest, ThePersonsWordsRaiseTheirCorpusCountsWithinTheCap) {
    std::filesystem::path models = home() / "models";
    std::filesystem::create_directories(models);
    std::ofstream(models / "ru_freq.tsv") << "кошка\t500\nсобака\t30\n";
    std::ofstream(home() / "personal.tsv") << "собака\t2\nдом\t14\nлес\t15\nмост\t40\nкошка\t40\n";
    DictationSettings::setCustomVocabulary("Кот, ёж");

    std::map<std::string, std::int64_t> counts;
    for (const auto& [word, count] :
         LayoutWordData::readSpellCorpus(models, {}, home() / "personal.tsv").corpusFreq) {
        counts.emplace(word, count);
    }
    const std::map<std::string, std::int64_t> expected{{"кошка", 500}, {"собака", 30}, {"дом", 140},
                                                       {"лес", 150},   {"мост", 150},  {"кот", 150}};
    EXPECT_EQ(counts, expected);
}

// The Russian counts are read twice, with the models and with the spelling data; once the
// corpus is in, the typing context counts from it and the first copy is let go, in either order of
// arrival.
TEST_F(SpellDataLoadTest, TheTypingContextCountsRussianFromTheCorpusOnceItIsIn) {
    std::filesystem::path models = home() / "models";
    std::filesystem::create_directories(models);
    auto model = [](std::string_view alphabet) {
        return R"({"order": 3, "boundary": "^", "alphabet": ")" + std::string(alphabet) +
               R"(", "logprob": {}, "unseen_logprob": {}, "default_unseen_logprob": -5})";
    };
    std::ofstream(models / "ru.json") << model("кошамыь");
    std::ofstream(models / "en.json") << model("cat");
    std::ofstream(models / "ru_freq.tsv") << "кошка\t5\nмышь\n";
    std::ofstream(models / "en_freq.tsv") << "cat\t7\n";
    (void)platform::Defaults::standard().set("customVocab", std::string("словарь"));
    auto russianCount = [](const LayoutWordData& words, std::string_view word) {
        return words.typingContextProfiles().at("ru").count(word);
    };

    LayoutWordData apart{models, {}};
    apart.publishModels(LayoutWordData::readModels(models, false, {}), false);
    EXPECT_EQ(russianCount(apart, "кошка"), 5);
    EXPECT_EQ(russianCount(apart, "словарь"), 0) << "the models' own copy, before the corpus";
    apart.mergeSpellData(LayoutWordData::readSpellCorpus(models, {}, {}), false);
    EXPECT_TRUE(apart.contents().typingContextFrequencies.at("ru").empty());
    EXPECT_LT(apart.contents().typingContextFrequencies.at("ru").byteCount(), 100u)
        << "its memory is given back";
    EXPECT_EQ(russianCount(apart, "кошка"), 5);
    EXPECT_EQ(russianCount(apart, "словарь"), 150);
    EXPECT_EQ(apart.typingContextProfiles().at("en").count("cat"), 7);

    LayoutWordData together{models, {}};
    together.publishModels(LayoutWordData::readModels(models, true, {}), false);
    EXPECT_TRUE(together.contents().typingContextFrequencies.at("ru").empty());
    EXPECT_EQ(together.contents().typingContextFrequencies.at("en").size(), 1u);
    EXPECT_EQ(russianCount(together, "кошка"), 5);
    EXPECT_EQ(russianCount(together, "словарь"), 150);
}

} // namespace
} // namespace marlet
