/*
 * Checks the guess whether a text is Russian, other Cyrillic, Latin, another script or undecided,
 * first from the text alone and then with the word-form list. Both tests pass a table to
 * expectVerdicts, whose flag turns the list on; the second fixture first copies the list into the
 * app bundle.
 */
#include "delivery/LangGuess.hpp"

#include "tests/support/AppTest.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <span>

namespace marlet::testing {
namespace {

using Verdict = LangGuess::Verdict;

struct Case {
    std::string text;
    Verdict verdict;
};

void expectVerdicts(std::span<const Case> cases, bool dictionary) {
    for (const auto& c : cases) {
        EXPECT_EQ(LangGuess::verdict(c.text, dictionary), c.verdict) << c.text;
    }
}

class LangGuessTest : public TempHomeTest {};

TEST_F(LangGuessTest, VerdictsWithoutTheWordFormList) {
    // Too few letters, or Cyrillic and Latin mixed, stay unknown. A lone "ъ" outweighs the "ё" and
    // "ы" in its row and makes it cyrillicNotRu.
    const Case cases[] = {
        {"ok", Verdict::unknown},
        {"12, 3!", Verdict::unknown},
        {"This is a plain English sentence.", Verdict::latin},
        {"Καλημέρα σας φίλοι", Verdict::other},
        {"مرحبا بكم جميعا", Verdict::other},
        {"абв abcde", Verdict::unknown},
        {"Привіт, як справи у їжака", Verdict::cyrillicNotRu},
        {"ђак иде у школу", Verdict::cyrillicNotRu},
        {"аз съм тук", Verdict::cyrillicNotRu},
        {"това е днес хубаво", Verdict::cyrillicNotRu},
        {"подъезд рядом", Verdict::unknown},
        {"текст с твёрдым знаком ъ", Verdict::cyrillicNotRu},
        {"пойдем домой сейчас", Verdict::unknown},
        {"вы пойдете домой", Verdict::ru},
    };
    expectVerdicts(cases, false);
    // The hard sign counts as foreign by what follows it: before "е" or "ё" it does not, before
    // the "м" of "съм" it does.
    EXPECT_FALSE(LangGuess::hasForeignHardSign("подъезд объём"));
    EXPECT_TRUE(LangGuess::hasForeignHardSign("съм"));
    EXPECT_EQ(langGuessVerdictNames.rawValue(Verdict::cyrillicNotRu), "cyrillicNotRu");
}

// The app's bundle holds the shipped word-form list.
class LangGuessFormsTest : public InstalledAppTest {
protected:
    LangGuessFormsTest() {
        const auto forms = bundle.resources() / "layout-models/ru_forms.fst";
        // copy_file creates no directories and throws if the target already exists, so the folder
        // is made first and the bundle must not hold the list yet.
        std::filesystem::create_directories(forms.parent_path());
        std::filesystem::copy_file(std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models/ru_forms.fst",
                                   forms);
    }
};

TEST_F(LangGuessFormsTest, TheWordFormListWeighsOnlyWordsWithRussianLetters) {
    // Stops here without the list, since the rows below would then say nothing about it.
    ASSERT_TRUE(LangGuess::dictionaryAvailable());
    // The numbers in the second row leave its verdict unchanged, so they do not count as words
    // missing from the list. The last row uses Russian letters, but its strings are no words.
    const Case cases[] = {
        {"они пошли домой сегодня вечером", Verdict::ru},
        {"они пошли домой сегодня вечером 12 34 56", Verdict::ru},
        {"кргд тпрв вджж флкш мнрт", Verdict::cyrillicNotRu},
    };
    expectVerdicts(cases, true);
}

} // namespace
} // namespace marlet::testing
