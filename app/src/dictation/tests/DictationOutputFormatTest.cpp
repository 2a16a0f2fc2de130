/*
 * Pins down the two finishing touches on dictated text: dropping a final period and lowering the
 * capitals that open sentences. The first tests take each rule alone through table rows, then the
 * personal word list joins as a source of protected capitals. The later ones combine the rules
 * through the options, read those options from the defaults store, and check the inflected given
 * names.
 */
#include "dictation/DictationOutputFormat.hpp"

#include "dictation/DictationOutputCase.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using DictationOutputFormatTest = testing::AppTest;
using Options = DictationOutputFormat::Options;

// Passes the real dictionary lookup as the predicate, so the result depends on the personal word
// list saved at the moment of the call.
std::string lowered(std::string_view text) {
    return DictationOutputCase::lowercaseSentenceStarts(text, DictationOutputCase::keepsCapitalByDictionary);
}

TEST_F(DictationOutputFormatTest, ThePeriodRule) {
    struct Case {
        std::string in, out;
    };
    // A single closing period goes together with the spaces or tabs around it. An ellipsis stays
    // whole, and a newline after the period protects it. Only the last period of "и т.д." is
    // removed. Without a period to drop the text comes back untouched, trailing spaces included,
    // as "Готово?  " shows.
    const Case cases[] = {
        {"Готово.", "Готово"},
        {"Готово .  ", "Готово"},
        {"Ну...", "Ну..."},
        {"Готово.\n", "Готово.\n"},
        {".", ""},
        {"и т.д.", "и т.д"},
        {"Готово?  ", "Готово?  "},
        {"", ""},
        {"Готово\t.\t", "Готово"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationOutputFormat::dropFinalPeriod(c.in), c.out) << c.in;
    }
}

TEST_F(DictationOutputFormatTest, TheCaseRule) {
    struct Case {
        std::string in, out;
    };
    // A capital seen inside an earlier sentence protects the word later on: "Еду в Тверь. Тверь
    // рядом." keeps the second "Тверь", while in the reverse order the opening one is lowered,
    // since later text doesn't count. Е and ё compare as equal, so "Ёлку" protects "Елку".
    // Abbreviations such as "ул." and a colon start no sentence, but a line break does. "США"
    // stays, whereas the one-letter "Я" and "I" are lowered.
    const Case cases[] = {
        {"Привет. Как дела?", "привет. как дела?"},
        {"Встретил Сашу. Саша рад.", "встретил Сашу. Саша рад."},
        {"Еду в Тверь. Тверь рядом.", "еду в Тверь. Тверь рядом."},
        {"Тверь рядом. Еду в Тверь.", "тверь рядом. еду в Тверь."},
        {"США ввели пошлины", "США ввели пошлины"},
        {"Я тут! I am here", "я тут! i am here"},
        {"ул. Ленина", "ул. Ленина"},
        {"т. е. Москва", "т. е. Москва"},
        {"Дом. Москва", "дом. москва"},
        {"Ул. . Москва", "ул. . москва"},
        {"«Привет» — сказал он", "«привет» — сказал он"},
        {"*Привет", "*Привет"},
        {"2ГИС Работает", "2ГИС Работает"},
        {"Ёлка. Елка? Ёлка", "ёлка. елка? ёлка"},
        {"Видел Ёлку. Елку видел", "видел Ёлку. Елку видел"},
        {"Встретил Петра. Пётр ушёл", "встретил Петра. Пётр ушёл"},
        {"Звонил Юрию и Марии. Марии нет. Юрию тоже", "звонил Юрию и Марии. Марии нет. Юрию тоже"},
        {"Новости\nПривет", "новости\nпривет"},
        {"Новости\r\nПривет", "новости\r\nпривет"},
        {"Итак: Привет", "итак: Привет"},
        {"Маше. Маша. Машы", "Маше. Маша. машы"},
        {"Ольги. Ольгы", "Ольги. ольгы"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowered(c.in), c.out) << c.in;
    }
}

TEST_F(DictationOutputFormatTest, ThePersonsWordListKeepsExactCapitals) {
    EXPECT_EQ(lowered("Прага рядом"), "прага рядом");
    // The steps build on each other: first no entry, then one in lower case, then one with a
    // capital. Only the last may change the outcome.
    PersonalDictionary::save({"прага"});
    EXPECT_EQ(lowered("Прага рядом"), "прага рядом") << "the entry in lower case protects nothing";
    PersonalDictionary::save({"Прага"});
    EXPECT_EQ(lowered("Прага рядом"), "Прага рядом");
    // The lookup compares the exact spelling, so the saved "Прага" doesn't vouch for "прага".
    EXPECT_FALSE(DictationOutputCase::keepsCapitalByDictionary("прага"));
}

TEST_F(DictationOutputFormatTest, OptionsAndTheirOrder) {
    const auto keep = DictationOutputCase::keepsCapitalByDictionary;
    // The first option lowers sentence starts and the second drops the final period. With both on,
    // "Я пришёл." loses its capital and its period; the next text ends in a question mark, so only
    // its capital changes.
    EXPECT_EQ(DictationOutputFormat::apply("Я пришёл.", {true, true}, keep), "я пришёл");
    EXPECT_EQ(DictationOutputFormat::apply("Привет. Как дела?", {true, true}, keep), "привет. как дела?");
    // With nothing switched on, each entry point must return the text byte for byte, including the
    // two trailing spaces of the second sample.
    for (const char* text : {"Я пришёл.", "Привет. Как дела.  "}) {
        EXPECT_EQ(DictationOutputFormat::apply(text, {}, keep), text);
        EXPECT_EQ(DictationOutputFormat::applyFinalPeriodOnly(text, {}), text);
        EXPECT_EQ(DictationOutputFormat::applyIfEnabled(text, false, keep), text);
    }
    // This entry point ignores the case option even when it is set, and applyIfEnabled is its
    // counterpart: it lowers the capital and leaves the period.
    EXPECT_EQ(DictationOutputFormat::applyFinalPeriodOnly("Я пришёл.", {true, true}), "Я пришёл");
    EXPECT_EQ(DictationOutputFormat::applyIfEnabled("Я пришёл.", true, keep), "я пришёл.");

    auto& defaults = platform::Defaults::standard();
    // Has to run before the first set, while the store holds neither key. Each later read must see
    // the value just written, which shows that current() doesn't keep an earlier result.
    EXPECT_EQ(Options::current(), Options{});
    (void)defaults.set("dictationNoFinalPeriod", true);
    EXPECT_EQ(Options::current(), (Options{false, true}));
    (void)defaults.set("dictationNoLeadingCapital", true);
    EXPECT_EQ(Options::load(defaults), (Options{true, true}));
}

TEST_F(DictationOutputFormatTest, GivenNamesFollowTheirPatterns) {
    // The set holds lower-case forms, so a lookup needs a lowered word. The rejected forms break
    // Russian spelling or declension: "ольгы" has ы after г, and "павелом" keeps the vowel that
    // drops out in "павлом".
    const auto& names = DictationOutputFormat::givenNames();
    for (const char* form :
         {"александр", "александром", "алексея", "дмитрии", "николае", "игорем",   "анной",
          "ольги",     "наташи",      "никиты",  "сережою", "марии",   "натальей", "илье",
          "тане",      "павлом",      "льва",    "любовью", "мэри",    "николь",   "федору"}) {
        EXPECT_TRUE(names.contains(form)) << form;
    }
    for (const char* form : {"ольгы", "дмитрие", "николаи", "павелом"}) {
        EXPECT_FALSE(names.contains(form)) << form;
    }
}

} // namespace
} // namespace marlet
