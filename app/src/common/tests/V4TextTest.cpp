/*
 * Checks texts whose English wording is also their key in a translation table. A text is built
 * from a format and its fills, and resolved() looks the format up in the given bundle and renders
 * each fill in that language. If a translation does not fit, the whole English text is shown. The
 * tests write small tables to a temporary folder and open them as language bundles.
 */
#include "common/V4Text.hpp"

#include "common/LanguageBundle.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

// A language folder with a "V4" table; month names come from the user's calendar of the platform.
class V4TextTest : public marlet::testing::PlatformTest {
protected:
    marlet::testing::TempFolder folder;

    // Writes the table and opens the folder as a bundle. The stream is a temporary, so the file is
    // closed and complete before the bundle is made. A second call with the same code would
    // overwrite the first table.
    LanguageBundle bundle(std::string_view code, std::string_view table) {
        std::filesystem::path lproj = folder.path() / (std::string(code) + ".lproj");
        std::filesystem::create_directories(lproj);
        std::ofstream(lproj / "V4.strings") << table;
        return LanguageBundle(lproj);
    }
};

// Number and noun are separate fills, and the plural gets the count itself, not its rendered
// digits, so each language can choose the form by its own rules.
V4Text dictations(std::int64_t words, std::int64_t count) {
    return V4Text("You dictated %@ %@ in %@ %@")
        .filled({V4Text::number(words), V4Text::plural(words, "word", "words"), V4Text::number(count),
                 V4Text::plural(count, "dictation", "dictations")});
}

} // namespace

TEST_F(V4TextTest, AFilledFormatIsTheKeyAndItsFillsMakeTheEnglish) {
    V4Text text = dictations(1234, 1);
    EXPECT_EQ(text.english(), "You dictated 1,234 words in 1 dictation");
    EXPECT_EQ(text.key(), "You dictated %@ %@ in %@ %@");
    // The doubled percent sign stays in the key, which has to match the table entry, and becomes a
    // single one only in the rendered text.
    V4Text percent = V4Text("100%% of %@").filled({"them"});
    EXPECT_EQ(percent.english(), "100% of them");
    EXPECT_EQ(percent.key(), "100%% of %@");
    // Without fills the text is not read as a format, so a lone percent sign is allowed.
    EXPECT_EQ(V4Text("50%").key(), "50%") << "a literal is its own key";
    EXPECT_THROW(V4Text("%@ and %@").filled({"one"}), std::invalid_argument) << "a place without a fill";
    EXPECT_THROW(V4Text("%@").filled({"one", "two"}), std::invalid_argument) << "a fill without a place";
    EXPECT_THROW(V4Text("%d").filled({}), std::invalid_argument) << "a place that is not %@";
    EXPECT_EQ(V4Text::verbatim("words.7").key(), "") << "asked of no table";
    EXPECT_EQ(V4Text::verbatim("words.7").resolved("ru"), "words.7");
    // The context becomes part of the key, so the same English word can have a different
    // translation in another place.
    EXPECT_EQ(V4Text("Cancel").withContext("ChatGPT sign-in").key(), "Cancel ⟨context: ChatGPT sign-in⟩");
    EXPECT_THROW(V4Text("Cancel").withContext(""), std::invalid_argument);
    EXPECT_THROW(V4Text("Cancel").withContext("50%"), std::invalid_argument);
}

TEST_F(V4TextTest, ArgumentsRenderInTheLanguageWithItsPluralForms) {
    LanguageBundle ru = bundle("ru", R"(
"You dictated %@ %@ in %@ %@" = "Вы надиктовали %@ %@ за %@ %@";
"plural: word | words" = "слово | слова | слов";
"plural: dictation | dictations" = "диктовку | диктовки | диктовок";
"Saved %@" = "Сохранено: %@";
"Close" = "Закрыть";
)");
    // The forms stand in the table as one, few and many: 1234 ends in 4 and 2 is few as well,
    // while below 5 takes many and 21 takes one.
    EXPECT_EQ(dictations(1234, 2).resolved("ru", &ru), "Вы надиктовали 1\u00A0234 слова за 2 диктовки");
    EXPECT_EQ(dictations(5, 21).resolved("ru_RU", &ru), "Вы надиктовали 5 слов за 21 диктовку");
    // For English the table is left aside even though one is passed in.
    EXPECT_EQ(dictations(5, 21).resolved("en", &ru), "You dictated 5 words in 21 dictations");

    EXPECT_EQ(V4Text("Saved %@").filled({V4Text("Close")}).resolved("ru", &ru), "Сохранено: Закрыть");
    EXPECT_EQ(V4Text("Saved %@").filled({V4Text("Open")}).resolved("ru", &ru), "Сохранено: Open")
        << "a nested text without its translation shows its English inside the translation";
}

TEST_F(V4TextTest, AnyFaultShowsTheWholeEnglishText) {
    struct Case {
        std::string_view table;
        std::string_view why;
    };
    // Every case renders the same 3 words and 2 dictations, and one bad entry is enough to give up
    // the translation, so a sentence never mixes two languages through a faulty table.
    const Case cases[] = {
        {"", "no entry"},
        {R"("You dictated %@ %@ in %@ %@" = "Вы надиктовали %@ %@ за %@";)", "too few placeholders"},
        {R"("You dictated %@ %@ in %@ %@" = "Вы надиктовали %@ %@ за %@ %d";)", "another conversion"},
        {R"("You dictated %@ %@ in %@ %@" = "Вы надиктовали %1$@ %@ за %3$@ %4$@";)", "mixed styles"},
        {R"("You dictated %@ %@ in %@ %@" = "Вы %@ %@ за %@ %@";
"plural: word | words" = "слово | слова";
"plural: dictation | dictations" = "диктовку | диктовки | диктовок";)",
         "two forms where Russian has three"},
        {R"("You dictated %@ %@ in %@ %@" = "Вы %@ %@ за %@ %@";
"plural: word | words" = "plural: word | words";
"plural: dictation | dictations" = "диктовку | диктовки | диктовок";)",
         "an untranslated plural"},
    };
    for (const Case& c : cases) {
        // Each case has a folder of its own, declared before the bundle so that it outlives it.
        marlet::testing::TempFolder own;
        std::filesystem::path lproj = own.path() / "ru.lproj";
        std::filesystem::create_directories(lproj);
        std::ofstream(lproj / "V4.strings") << c.table;
        LanguageBundle ru(lproj);
        EXPECT_EQ(dictations(3, 2).resolved("ru", &ru), "You dictated 3 words in 2 dictations") << c.why;
    }
    // Numbered places let a translation reorder the fills: here the third and fourth come first.
    // German has two plural forms, so two are enough, and it groups digits with a period.
    LanguageBundle positional = bundle("de", R"("You dictated %@ %@ in %@ %@" = "%3$@ %4$@: %1$@ %2$@";
"plural: word | words" = "Wort | Wörter";
"plural: dictation | dictations" = "Diktat | Diktate";)");
    EXPECT_EQ(dictations(1234, 1).resolved("de", &positional), "1 Diktat: 1.234 Wörter");
}

TEST_F(V4TextTest, PlaceholdersFitOnlyWhenEveryArgumentIsUsedOnce) {
    // Places are either all plain or all numbered, counted from 1, and each argument appears
    // exactly once: "%1$@ %1$@" uses the first twice and misses the second. "%%" takes no
    // argument, while a single percent sign at the end makes the format invalid.
    const std::tuple<std::string_view, std::size_t, bool> cases[] = {
        {"%@ and %@", 2, true}, {"%2$@ %1$@", 2, true},  {"100%% %@", 1, true}, {"%@", 2, false},
        {"%@ %@", 1, false},    {"%1$@ %1$@", 2, false}, {"%@ %", 1, false},    {"%0$@", 1, false},
        {"%1$@ %@", 2, false},  {"%d", 1, false},        {"% @", 1, false},     {"%3$@ %1$@", 2, false},
    };
    for (auto [translation, count, fits] : cases) {
        EXPECT_EQ(V4Text::placeholdersFit(translation, count), fits) << translation;
    }
}

TEST_F(V4TextTest, AMonthRendersInThePhraseFormOfTheLanguage) {
    LanguageBundle ru = bundle("ru", R"("In %@" = "В %@";)");
    LanguageBundle de = bundle("de", R"("In %@" = "Im %@";)");
    LanguageBundle uk = bundle("uk", R"("In %@" = "У %@";)");
    // Mid-month, so every time zone sees September.
    const platform::Date september = platform::Date::fromUnix(1789473600);
    // The second value is used for the English text only; other languages make the month name from
    // the date.
    V4Text text = V4Text("In %@").filled({V4Text::monthIn(september, "Sept.")});

    EXPECT_EQ(text.english(), "In Sept.") << "the caller's English month text";
    EXPECT_EQ(text.key(), "In %@");
    // The argument is compared by its date, without the English month text that was passed along.
    EXPECT_EQ(text.arguments(), std::vector<V4Text::Argument>{V4Text::MonthIn{september}});
    EXPECT_EQ(text.resolved("en_GB", &ru), "In Sept.");
    EXPECT_EQ(text.resolved("ru", &ru), "В сентябре") << "prepositional case";
    EXPECT_EQ(text.resolved("de", &de), "Im September");
    EXPECT_EQ(text.resolved("uk", &uk), "У вересень") << "the stand-alone form, not the genitive вересня";
}
