#include "wordforms/marlet_fst.h"

#include <gtest/gtest.h>
#include <string>

namespace marlet::fst {
namespace {

// The shipped word forms, as tools/wordforms/build-ru-forms left them in the repository.
class RuFormsFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fst = marlet_fst_open(MARLET_SOURCE_DIR "/layout/models/ru_forms.fst"); }
    static void TearDownTestSuite() { marlet_fst_close(fst); }

    static bool contains(std::string_view word) { return marlet_fst_contains(fst, word.data(), word.size()); }

    static inline marlet_fst* fst = nullptr;
};

TEST_F(RuFormsFileTest, OpensWithOverAMillionForms) {
    ASSERT_NE(fst, nullptr);
    EXPECT_GT(marlet_fst_len(fst), 1'000'000u);
}

TEST_F(RuFormsFileTest, KnowsCommonFormsInAnyCase) {
    for (std::string_view word :
         {"привет", "Привет", "ПРИВЕТ", "словами", "бежали", "красивейшего", "Москве"}) {
        EXPECT_TRUE(contains(word)) << word;
    }
    for (std::string_view word : {"првет", "приветт", "что-то", "hello"}) {
        EXPECT_FALSE(contains(word)) << word;
    }
}

// Forms spelled with ё are stored with ё only, so polishing can restore the letter; an е-spelling
// stays where it is a word of its own.
TEST_F(RuFormsFileTest, KeepsYoFormsAndDropsTheirYeWritings) {
    for (std::string_view word :
         {"ещё", "ёлка", "идёт", "чёрный", "всё", "все", "небо", "нёбо", "чем", "перед"}) {
        EXPECT_TRUE(contains(word)) << word;
    }
    for (std::string_view word : {"еще", "елка", "идет", "черный"}) {
        EXPECT_FALSE(contains(word)) << word;
    }
}

TEST_F(RuFormsFileTest, FindsTheWordOneEditAway) {
    char out[256];
    ASSERT_GT(marlet_fst_fuzzy(fst, "првет", 10, 1, 0, out, sizeof out), 0);
    EXPECT_NE(std::string(out).find("привет"), std::string::npos) << out;
}

} // namespace
} // namespace marlet::fst
