/*
 * Checks that a text is resolved when it is read, not when it is made, and that equality looks at
 * what a text is built from. The fixture installs English and Russian tables; a test then picks a
 * language in the standard defaults and calls resolved() on an object built earlier. Since the
 * language lives in those shared defaults, each pick affects every later read until the next one.
 */
#include "common/InterfaceText.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class InterfaceTextTest : public testing::InstalledAppTest {
protected:
    // Both tables have to be installed before a text is read, because the cases switch between the
    // two languages.
    InterfaceTextTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
    // The result of the store is dropped, so a language that could not be stored shows up only as
    // a wrong text in the comparison that follows.
    static void pick(const char* code) { (void)AppLanguage::store(code, platform::Defaults::standard()); }
};

// One held text of each form, read in Russian, in English and in Russian again: each reads in the
// language in force when it is read, its fills too, and words shown as they stand stay as they are.
TEST_F(InterfaceTextTest, AHeldTextReadsInTheLanguageInForceWhenItIsRead) {
    struct Case {
        const char* what;
        InterfaceText text;
        const char* russian;
        const char* english;
    };
    // Both fills are table texts themselves, so reading this text has to resolve three entries in
    // the same language: the format, then the fill for %1$@ and the fill for %2$@.
    const InterfaceText nested(TableText{"file.reason.standsThere", "там %1$@, а не %2$@"},
                               {TableText{"file.standing.fifo", "канал FIFO"},
                                TableText{"file.expected.ownFile", "обычный файл этого пользователя"}});
    // Each text is built once, before a language is picked, and the same object serves all three
    // reads.
    const Case cases[] = {
        {"a table entry", TableText{"common.ok", "Понятно"}, "Понятно", "Got it"},
        {"a table format with words, a number and texts of its own",
         InterfaceText(
             TableText{"menu.launch.logOff", "Marlet работает без своего журнала: %1$@ недоступен (%2$@)"},
             {"/h/Library/Logs", nested}),
         "Marlet работает без своего журнала: /h/Library/Logs недоступен (там канал FIFO, а не обычный файл "
         "этого пользователя)",
         "Marlet runs without its log: /h/Library/Logs is unavailable (a FIFO is there, not a regular file "
         "of "
         "this user)"},
        {"a number in a table format",
         InterfaceText(TableText{"file.code.other", "ошибка системы %1$d"}, {61}), "ошибка системы 61",
         "system error 61"},
        {"a V4Text", V4Text("Go back to Parakeet?"), "Вернуться на Parakeet?", "Go back to Parakeet?"},
        {"a filled V4Text", V4Text("Dictation in %@").filled({"Türkçe"}), "Диктовка на языке: Türkçe",
         "Dictation in Türkçe"},
        {"words as they stand", InterfaceText::verbatim("Marlet 2.1"), "Marlet 2.1", "Marlet 2.1"},
        {"a text at the start of a sentence",
         InterfaceText(TableText{"learn.where.onlyIn", "только в %1$@"}, {"Notes"}).withCapital(),
         "Только в Notes", "Only in Notes"},
        {"no text", InterfaceText(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pick("ru");
        EXPECT_EQ(c.text.resolved(), c.russian);
        pick("en");
        EXPECT_EQ(c.text.resolved(), c.english);
        // The second Russian read catches a text that keeps the words of an earlier read: after
        // the English one it would still answer in English.
        pick("ru");
        EXPECT_EQ(c.text.resolved(), c.russian);
    }
}

// No language is picked here, since the comparison goes by the entry and by the kind and value of
// its fills: 61 differs from 62, and also from the string "61".
TEST_F(InterfaceTextTest, TextsAreEqualByWhatMakesThemNotByTheirWords) {
    const TableText ok{"common.ok", "Понятно"};
    const InterfaceText format(TableText{"file.code.other", "ошибка системы %1$d"}, {61});
    EXPECT_EQ(InterfaceText(ok), InterfaceText(ok));
    EXPECT_EQ(format, InterfaceText(TableText{"file.code.other", "ошибка системы %1$d"}, {61}));
    EXPECT_NE(format, InterfaceText(TableText{"file.code.other", "ошибка системы %1$d"}, {62}));
    EXPECT_NE(format, InterfaceText(TableText{"file.code.other", "ошибка системы %1$d"}, {"61"}))
        << "a number is not its digits";
    EXPECT_EQ(InterfaceText(TableText{"menu.rivals", "Рядом работает %1$@ — правки могут спорить"}, {ok}),
              InterfaceText(TableText{"menu.rivals", "Рядом работает %1$@ — правки могут спорить"}, {ok}))
        << "texts of their own compare by what makes them";
    // In Russian the entry in the first text reads exactly as the plain string in the second, yet
    // the first would change with the language and the second would not.
    EXPECT_NE(
        InterfaceText(TableText{"menu.rivals", "Рядом работает %1$@ — правки могут спорить"}, {ok}),
        InterfaceText(TableText{"menu.rivals", "Рядом работает %1$@ — правки могут спорить"}, {"Понятно"}))
        << "a text of its own is not its words";
    EXPECT_NE(InterfaceText(ok), InterfaceText::verbatim("Понятно")) << "though the words are the same";
    EXPECT_NE(InterfaceText(V4Text("Close")), InterfaceText(V4Text("Open")));
    EXPECT_TRUE(InterfaceText().empty());
    EXPECT_TRUE(InterfaceText::verbatim("").empty());
    // Emptiness is not judged after trimming: a single space counts as content.
    EXPECT_FALSE(InterfaceText::verbatim(" ").empty());
    EXPECT_FALSE(InterfaceText(ok).empty());
}

} // namespace
} // namespace marlet
