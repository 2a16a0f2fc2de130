#include "polish/PolishTerms.hpp"

#include "layout/LayoutSwitcher.hpp"
#include "layout/RuForms.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PolishTermsTest = testing::InstalledAppTest;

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

// The switcher's word knowledge as the layout tests set it; each source knows words of its own.
class PolishWordTestsTest : public testing::InstalledAppTest {
protected:
    PolishWordTestsTest() {
        bundle.writeResource("layout-models/ru_terms.tsv", "деплой\n");
        switcher.spellLoaded = true;
        switcher.corpusFreq = {{"кто", 900}, {"то", 900}, {"ежик", 40}};
        switcher.openWords = {"собака"};
        switcher.exceptions = {"ыва"};
        switcher.exceptionsLoaded = true;
        switcher.learnedNames = {"анастасия"};
        (void)PersonalDictionary::add("Марлет");
        PolishTerms::rememberExceptions("сервак");
    }
    LayoutSwitcher switcher;
};

TEST_F(PolishWordTestsTest, WhatEachSourceVouchesFor) {
    const struct {
        std::string_view word;
        bool knownToPerson, isProtected, isYoGuarded, knownForActions;
    } cases[] = {
        // word          known  protected yoGuard actions
        {"кто", true, true, false, true},          // the corpus only
        {"собака", true, true, false, true},       // the open words only
        {"ёжик", true, true, false, true},         // the corpus, ё read as е
        {"ыва", true, true, true, true},           // the person's layout exceptions
        {"анастасия", true, true, true, true},     // a learned name
        {"сервак", true, true, true, true},        // a polish exception
        {"марлет", true, true, true, true},        // the personal dictionary
        {"деплойный", true, true, true, true},     // the work vocabulary's stem
        {"Кто", true, true, false, true},          // lower-cased first
        {"кто-то", false, true, false, false},     // every part known
        {"кто-превед", false, false, false, false}, // one part unknown
        {"превед", false, false, false, false},    // a typo no source knows
        {"api", false, true, true, true},          // Latin letters; a built-in never-convert word
        {"Zz", false, true, true, false},          // the last Latin letter, lower-cased
        {"mp3", false, true, true, false},         // a number
        {"я", false, true, true, false},           // one character
        {"", false, true, true, true},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(PolishTerms::isKnownToPerson(row.word, switcher), row.knownToPerson) << row.word;
        EXPECT_EQ(PolishTerms::isProtected(row.word, switcher), row.isProtected) << row.word;
        EXPECT_EQ(PolishTerms::isYoGuarded(row.word, switcher), row.isYoGuarded) << row.word;
        EXPECT_EQ(PolishTerms::isKnownForActions(row.word, switcher), row.knownForActions) << row.word;
    }
}

// The guard asks the ё test of every list the person keeps, not only the polish exceptions: a word of
// the personal dictionary keeps its о or е where the model puts ё.
TEST_F(PolishWordTestsTest, TheAnswerGuardLeavesTheYoClassOfWordsThePersonKeeps) {
    const auto models = bundle.resources() / "layout-models";
    std::filesystem::create_symlink(std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models/ru_forms.fst",
                                    models / "ru_forms.fst");
    const auto tests = PolishAnswerGuard::wordTestsOf(switcher);
    auto guarded = [&](const std::string& person, const std::string& answer) {
        return PolishAnswerGuard::apply(person, answer, {.allowYo = true}, tests).text;
    };
    ASSERT_TRUE(RuForms::contains("шёл"));
    ASSERT_FALSE(RuForms::contains("шол"));
    EXPECT_EQ(guarded("он шол домой", "он шёл домой"), "он шёл домой") << "no list of the person's holds it";
    (void)PersonalDictionary::add("шол");
    EXPECT_EQ(guarded("он шол домой", "он шёл домой"), "он шол домой") << "the personal dictionary";
}

} // namespace
} // namespace marlet
