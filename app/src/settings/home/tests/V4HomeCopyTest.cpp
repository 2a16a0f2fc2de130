/*
 * Checks the wording of the home cards in English and Russian: hints, details, counts, language
 * names and the layout example. The tests call static functions with fixed keys instead of drawing
 * a window. useLanguage switches the language in the middle of a test, so the expectations after
 * it depend on their place.
 */
#include "settings/home/V4HomeCopy.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <array>
#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using F = V4HomeFeature;

namespace {

// The no-break space between a key's side and its symbol, which keeps the two on one line when a
// hint wraps.
constexpr const char* nbsp = "\u00A0";

class V4HomeCopyTest : public SettingsTextTest {
protected:
    // Key 54 reads as right ⌘ and starts dictation, 61 as right ⌥ for commands, and the empty
    // third place leaves polish unassigned. toggleMode chooses between the hold and press
    // wordings, manualFlip whether right Shift pressed twice fixes a word.
    static V4HomeKeys keys(bool toggleMode = false, bool manualFlip = true) {
        return {lone(54), lone(61), std::nullopt, toggleMode, manualFlip};
    }
    // The word hello typed with the same keys on the Russian layout, followed by the language of
    // each spelling.
    static V4HomeLayoutExample example() { return {"руддщ", "hello", "ru", "en"}; }
};

} // namespace

TEST_F(V4HomeCopyTest, HintsSetTheKeyApartWithItsWordsKeptTogether) {
    const std::string rightCommand = std::string("right") + nbsp + "⌘";
    // A line keeps its text with the place still open and the key beside it, so both are compared
    // separately.
    EXPECT_EQ(V4HomeCopy::hint(F::dictation, keys(), true, {}),
              (V4HomeLine{"Hold %@ and talk", rightCommand}));
    EXPECT_EQ(V4HomeCopy::hint(F::dictation, keys(true), true, {}),
              (V4HomeLine{"Press %@ and talk", rightCommand}));
    EXPECT_EQ(V4HomeCopy::detail(F::dictation, keys(true)), "Press again and the text lands at your cursor.");
    EXPECT_EQ(V4HomeCopy::detail(F::dictation, keys()), "Let go and the text lands at your cursor.");
    EXPECT_EQ(V4HomeCopy::hint(F::commands, keys(), true, {}),
              (V4HomeLine{"Hold %@, say a command", std::string("right") + nbsp + "⌥"}));
    EXPECT_EQ(V4HomeCopy::hint(F::polish, keys(), true, {}), (V4HomeLine{"Not assigned", std::nullopt}));
    V4HomeKeys polish = keys();
    // A chord puts its modifiers together and the letter in upper case after a no-break space. It
    // reads Press although toggleMode is off.
    polish.polish = key(35, control | option, "p");
    EXPECT_EQ(V4HomeCopy::hint(F::polish, polish, true, {}),
              (V4HomeLine{"Press %@", std::string("⌃⌥") + nbsp + "P"}));
    EXPECT_EQ(V4HomeCopy::hint(F::meetings, keys(), true, {}).text, "In my menu: Meetings");
    EXPECT_EQ(V4HomeCopy::hint(F::clipboard, keys(), true, {}).text, "In my menu: Recent clipboards");
    // The switch changes the sentence and also the word for the key's side, while the symbol
    // stays.
    useLanguage("ru");
    EXPECT_EQ(V4HomeCopy::hint(F::dictation, keys(), true, {}),
              (V4HomeLine{"Удерживайте %@ и говорите", std::string("правый") + nbsp + "⌘"}));
    EXPECT_EQ(V4HomeCopy::hint(F::meetings, keys(), true, {}).text, "В моём меню: Встречи");
}

TEST_F(V4HomeCopyTest, TheLayoutHintIsTheExampleUnlessTheRightShiftFixesWordsByHand) {
    const std::string rightShift = std::string("right") + nbsp + "⇧";
    struct Case {
        bool layoutOn;
        bool manualFlip;
        std::optional<V4HomeLayoutExample> example;
        V4HomeLine hint;
    };
    // Only the third row, with layout fixing off and the manual fix on, names the key. The others
    // show the example, or a general sentence when there is none, as in the second row.
    const Case cases[] = {
        {true, true, example(), {"руддщ → hello", std::nullopt}},
        {true, false, std::nullopt, {"I fix it as you type", std::nullopt}},
        {false, true, example(), {"%@ twice fixes a word", rightShift}},
        {false, false, example(), {"руддщ → hello", std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(V4HomeCopy::hint(F::layout, keys(false, c.manualFlip), c.layoutOn, c.example), c.hint)
            << c.layoutOn << c.manualFlip;
    }
    // The advice about a missed word depends on manualFlip alone; without it the detail ends after
    // the first sentence.
    EXPECT_EQ(V4HomeCopy::detail(F::layout, keys(false, true)),
              "I fix the word and switch the layout. Missed one? Press right Shift twice.");
    EXPECT_EQ(V4HomeCopy::detail(F::layout, keys(false, false)), "I fix the word and switch the layout.");
    EXPECT_EQ(V4HomeCopy::onDemand(), "Right Shift twice fixes a word on demand");
    useLanguage("ru");
    EXPECT_EQ(V4HomeCopy::onDemand(), "Дважды правый Shift исправит слово вручную");
    EXPECT_EQ(V4HomeCopy::detail(F::layout, keys(false, true)),
              "Исправляю слово и переключаю раскладку. Пропустили? Нажмите правый Shift дважды.");
}

TEST_F(V4HomeCopyTest, ALineSetsOffOnlyItsFirstPlaceButFillsEveryOne) {
    const ui::Color ink = light.ink();
    // One key for two places: the styled text splits at the first and leaves the second as
    // written, so there are three runs, while filled() replaces both.
    auto runs = V4HomeLine{"Hold %@ and %@", "fn"}.styledText(ink).runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Hold ");
    EXPECT_EQ(runs[1], (ui::TextRun{.text = "fn", .weight = ui::FontWeight::semibold, .color = ink}));
    EXPECT_EQ(runs[2].text, " and %@");
    EXPECT_EQ((V4HomeLine{"Hold %@ and %@", "fn"}.filled()), "Hold fn and fn");
    EXPECT_EQ((V4HomeLine{"Hold %@", std::nullopt}.filled()), "Hold %@");
    // With no place in the text, or no key to put there, the line stays one run in the default
    // style, and an open place remains visible.
    for (const V4HomeLine& plain : {V4HomeLine{"No place", "fn"}, V4HomeLine{"Hold %@", std::nullopt}}) {
        auto one = plain.styledText(ink).runs();
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], ui::TextRun{.text = plain.text});
    }
}

TEST_F(V4HomeCopyTest, CountsLinksAndLanguageNamesReadInTheInterfaceLanguage) {
    EXPECT_EQ(V4HomeCopy::show(12), "Show · 12");
    EXPECT_EQ(V4HomeCopy::settingsLink(F::layout), "Keyboard layout settings ›");
    EXPECT_EQ(V4HomeCopy::languageBadge("en"), "EN");
    EXPECT_EQ(V4HomeCopy::languageName("ru"), "Russian");
    EXPECT_EQ(V4HomeCopy::languageName("zz"), "Zz") << "no name: the code, first letter up";
    EXPECT_EQ(V4HomeCopy::capitalizedFirst(""), "");
    // The first letter takes two bytes in UTF-8, so raising a single byte would fail here. The
    // second word keeps its small letter.
    EXPECT_EQ(V4HomeCopy::capitalizedFirst("ёлка ёж"), "Ёлка ёж");
    useLanguage("ru");
    EXPECT_EQ(V4HomeCopy::show(12), "Показать · 12");
    EXPECT_EQ(V4HomeCopy::languageName("ru"), "Русский");
    EXPECT_EQ(V4HomeCopy::languageName("en"), "Английский");
    EXPECT_EQ(V4HomeCopy::typeWithoutCheckingLayout().resolved(), "Печатайте, не глядя на раскладку");
    // The phrase begins with its comma because it continues a word that stands before it.
    EXPECT_EQ(V4HomeCopy::howAreYou(), ", как дела?");
}

TEST_F(V4HomeCopyTest, TheExampleIsWrittenInTheInterfaceLanguageWhenThePairHasIt) {
    // The order matters: the first language is the fallback when the interface language isn't in
    // the pair.
    const std::array<std::string_view, 2> pair{"en", "ru"};
    // A region after the hyphen is ignored, so ru-RU finds ru. Case is not: RU matches nothing and
    // falls back to en.
    for (auto [interface, language] : {std::pair{"ru", "ru"},
                                       {"ru-RU", "ru"},
                                       {"en-GB", "en"},
                                       {"uk", "en"},
                                       {"de", "en"},
                                       {"RU", "en"}}) {
        EXPECT_EQ(V4HomeLayoutExample::pairLanguage(interface, pair), language) << interface;
    }
    // An empty pair has no first language to fall back to, and the answer is still en.
    EXPECT_EQ(V4HomeLayoutExample::pairLanguage("ru", {}), "en");

    EXPECT_EQ(V4HomeLayoutExample::make(false), (V4HomeLayoutExample{"руддщ", "hello", "ru", "en"}));
    // The flag raises the first letter of both spellings and leaves the languages as they are.
    EXPECT_EQ(V4HomeLayoutExample::make(true), (V4HomeLayoutExample{"Руддщ", "Hello", "ru", "en"}));
    // A word typed on the wrong layout takes two languages, so one alone gives no example.
    const std::array<std::string_view, 1> alone{"en"};
    EXPECT_EQ(V4HomeLayoutExample::make(false, alone), std::nullopt) << "no other layout";
    EXPECT_EQ(V4HomeLayoutExample::make(false, {}), std::nullopt) << "no pair";
    useLanguage("ru");
    // In Russian the direction turns round: the Latin letters are what the keys of the Russian
    // word give on the English layout.
    EXPECT_EQ(V4HomeLayoutExample::make(false), (V4HomeLayoutExample{"ghbdtn", "привет", "en", "ru"}));
    // German isn't in the pair, so the example is again the one for English.
    useLanguage("de");
    EXPECT_EQ(V4HomeLayoutExample::make(false), (V4HomeLayoutExample{"руддщ", "hello", "ru", "en"}))
        << "towards the pair's first language";
}
