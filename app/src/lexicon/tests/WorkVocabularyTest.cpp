/*
 * Checks term matching with a small written file, with no file, and with the term list from the
 * source tree. The vocabulary is loaded at the first question, so each test that needs a file
 * writes it before asking anything.
 */
#include "lexicon/WorkVocabulary.hpp"

#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class WorkVocabularyTest : public testing::InstalledAppTest {
protected:
    void writeVocabulary(std::string_view text) {
        const fs::path path = bundle.resources() / "layout-models/ru_terms.tsv";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::vector<std::string> vocabLines() { return logLinesStarting("polish/vocab:"); }
};

TEST_F(WorkVocabularyTest, TermsStemsAndShortStems) {
    // Covers indented comments, a blank line, upper case, trailing tabs and a repeated term in one
    // file.
    writeVocabulary("# jargon\n  # also a comment\n\nДеплой\nветка\t\nбаг\nветка\n");
    for (std::string_view word :
         {"деплой", "деплойный", "деплоя", "деплоем", "ветка", "ветки", "ветке", "баг"}) {
        EXPECT_TRUE(WorkVocabulary::isWorkTerm(word)) << word;
    }
    // "баги" fails because "баг" is too short for a stem, and "Деплой" because the caller must
    // lower-case the word.
    for (std::string_view word : {"баги", "депл", "вет", "# jargon", "jargon", "", "Деплой"}) {
        EXPECT_FALSE(WorkVocabulary::isWorkTerm(word)) << word;
    }
    EXPECT_EQ(WorkVocabulary::workTermCount(), 3u);
    // Terms are a set, so "ветка" counts once among them; stems keep repeats, giving "деплой" and
    // "ветка" twice.
    EXPECT_THAT(vocabLines(), ElementsAre("polish/vocab: work vocabulary 3 words, prefix stems 3"));
}

TEST_F(WorkVocabularyTest, WithoutTheFileOneLineAndNoTerms) {
    EXPECT_FALSE(WorkVocabulary::isWorkTerm("деплой"));
    EXPECT_EQ(WorkVocabulary::workTermCount(), 0u);
    // Two questions were asked, yet a single line shows that the failed load was not repeated.
    EXPECT_THAT(vocabLines(),
                ElementsAre("polish/vocab: ru_terms.tsv not read — work vocabulary unprotected"));
}

TEST_F(WorkVocabularyTest, TheShippedVocabularyHoldsTheJargon) {
    std::ifstream shipped(fs::path(MARLET_SOURCE_DIR) / "layout/models/ru_terms.tsv", std::ios::binary);
    writeVocabulary(std::string(std::istreambuf_iterator<char>(shipped), {}));
    for (std::string_view word : {"деплой", "ветку", "сервак", "коммиты"}) {
        EXPECT_TRUE(WorkVocabulary::isWorkTerm(word)) << word;
    }
    EXPECT_FALSE(WorkVocabulary::isWorkTerm("привет"));
}

} // namespace
} // namespace marlet
