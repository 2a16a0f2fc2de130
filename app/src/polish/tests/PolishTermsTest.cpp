#include "polish/PolishTerms.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishTermsTest : public testing::InstalledAppTest {
protected:
    void writeVocabulary(std::string_view text) {
        const fs::path path = bundle.resources() / "layout-models/ru_terms.tsv";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::vector<std::string> vocabLines() { return logLinesStarting("polish/vocab:"); }
};

TEST_F(PolishTermsTest, TermsStemsAndShortStems) {
    writeVocabulary("# jargon\n  # also a comment\n\nДеплой\nветка\t\nбаг\nветка\n");
    for (std::string_view word :
         {"деплой", "деплойный", "деплоя", "деплоем", "ветка", "ветки", "ветке", "баг"}) {
        EXPECT_TRUE(PolishTerms::isWorkTerm(word)) << word;
    }
    for (std::string_view word : {"баги", "депл", "вет", "# jargon", "jargon", "", "Деплой"}) {
        EXPECT_FALSE(PolishTerms::isWorkTerm(word)) << word;
    }
    EXPECT_EQ(PolishTerms::workTermCount(), 3u);
    EXPECT_THAT(vocabLines(), ElementsAre("polish/vocab: work vocabulary 3 words, prefix stems 3"));
}

TEST_F(PolishTermsTest, WithoutTheFileOneLineAndNoTerms) {
    EXPECT_FALSE(PolishTerms::isWorkTerm("деплой"));
    EXPECT_EQ(PolishTerms::workTermCount(), 0u);
    EXPECT_THAT(vocabLines(),
                ElementsAre("polish/vocab: ru_terms.tsv not read — work vocabulary unprotected"));
}

TEST_F(PolishTermsTest, TheShippedVocabularyHoldsTheJargon) {
    std::ifstream shipped(fs::path(MARLET_SOURCE_DIR) / "layout/models/ru_terms.tsv", std::ios::binary);
    writeVocabulary(std::string(std::istreambuf_iterator<char>(shipped), {}));
    for (std::string_view word : {"деплой", "ветку", "сервак", "коммиты"}) {
        EXPECT_TRUE(PolishTerms::isWorkTerm(word)) << word;
    }
    EXPECT_FALSE(PolishTerms::isWorkTerm("привет"));
}

TEST_F(PolishTermsTest, UndoneCorrectionsAreRememberedOnce) {
    PolishTerms::rememberExceptions("Сервак");
    EXPECT_EQ(PolishTerms::exceptions(), (std::set<std::string, std::less<>>{"сервак"}));
    PolishTerms::rememberExceptions("сервак");
    PolishTerms::rememberExceptions("я 42");
    EXPECT_THAT(logLinesStarting("polish/undo:"),
                ElementsAre("polish/undo: remembered [6 chars] — will not correct again"))
        << "the word itself only when the person lets the log hold text";
    PolishTerms::rememberExceptions("Прод и ветка");
    EXPECT_THAT(*platform::Defaults::standard().stringArray(PolishTerms::exceptionsKey),
                ElementsAre("ветка", "прод", "сервак"));
    ASSERT_TRUE(platform::Defaults::standard().set(PolishTerms::exceptionsKey, std::string("not an array")));
    EXPECT_THAT(PolishTerms::exceptions(), IsEmpty());
}

} // namespace
} // namespace marlet
