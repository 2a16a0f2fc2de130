#include "delivery/LangGuess.hpp"

#include "tests/support/TempHome.hpp"

namespace marlet::testing {
namespace {

using Verdict = LangGuess::Verdict;

class LangGuessTest : public TempHomeTest {};

TEST_F(LangGuessTest, VerdictsWithoutTheWordFormList) {
    struct Case {
        std::string text;
        Verdict verdict;
    };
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
    for (const auto& c : cases) {
        EXPECT_EQ(LangGuess::verdict(c.text, false), c.verdict) << c.text;
    }
    EXPECT_FALSE(LangGuess::hasForeignHardSign("подъезд объём"));
    EXPECT_TRUE(LangGuess::hasForeignHardSign("съм"));
    EXPECT_EQ(langGuessVerdictNames.rawValue(Verdict::cyrillicNotRu), "cyrillicNotRu");
}

} // namespace
} // namespace marlet::testing
