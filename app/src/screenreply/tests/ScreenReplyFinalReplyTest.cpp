/*
 * Checks the last step between a model's answer and its delivery: whether the text may be written
 * live while it streams, and how the finished reply is trimmed, given its warnings and flagged for
 * confirmation. The first test asks the live-draft gate directly. The table test runs finalize
 * over combinations of source, app category, task and truncation, with a number check that finds
 * nothing. The last test passes its own number check to see what finalize hands over and how it
 * reports the answer.
 */
#include "screenreply/ScreenReplyFinalReply.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Source = ScreenContextSource;
using Kind = ReplyTaskKind;
using Category = QuickActionAppCategory;

// These texts are compared whole, so a change of wording in the product has to be repeated here.
// This one and the next both arise when a window was read with nothing selected; a translation
// gets the second.
const std::string windowWarning =
    "Контекст взят из всего окна, а не из выделения — проверьте, на то ли отвечаем.";
const std::string translateWarning =
    "Ничего не было выделено — взят весь текст окна. Проверьте, то ли переведено.";
const std::string ocrWarning =
    "Снимок окна видит только то, что на экране — прокрученное за кадром не учтено. Проверьте имена и числа.";
// A cut is worded in two ways because different parts survive it: the beginning and end of a text,
// but the latest messages of a chat.
const std::string cutWarning = "Текста больше потолка — взяты начало и конец, середина пропущена.";
const std::string chatCutWarning = "Переписка длиннее потолка — взяты последние сообщения.";

TEST(ScreenReplyFinalReply, ALiveDraftNeedsAClearWholeContextUnlessComposing) {
    struct Case {
        Source source;
        Kind kind;
        bool truncated;
        std::size_t redactions;
        bool allows;
    };
    // Truncation is the one obstacle that composing lifts: the cut window is refused as a reply
    // and allowed as a composition. A redaction or an OCR source still refuses a composition.
    for (const auto& c : {Case{Source::axWindow, Kind::reply, false, 0, true},
                          Case{Source::axSelection, Kind::reply, false, 1, false},
                          Case{Source::ocr, Kind::compose, false, 0, false},
                          Case{Source::axWindow, Kind::reply, true, 0, false},
                          Case{Source::axWindow, Kind::compose, true, 0, true},
                          Case{Source::axWindow, Kind::compose, true, 2, false}}) {
        EXPECT_EQ(ScreenReplyFinalReply::allowsLiveDraft(c.source, c.kind, c.truncated, c.redactions),
                  c.allows)
            << rawValue(c.source) << " " << rawValue(c.kind) << " " << c.truncated << " " << c.redactions;
    }
}

class ScreenReplyFinalReplyTest : public testing::AppTest {};

TEST_F(ScreenReplyFinalReplyTest, WarningsComeInOrderAndEachCallsForConfirmationAsItShould) {
    struct Case {
        const char* name;
        std::string modelWarning;
        bool modelConfirm;
        Source source;
        Category category;
        Kind kind;
        bool truncated;
        std::size_t redactions;
        std::string warning;
        bool confirm;
    };
    // Warnings are joined by one space, with the model's words or the source warning ahead of the
    // cut warning. A window source or a model warning alone does not ask for confirmation; a
    // snapshot reply, a cut, hidden secrets or the model's own flag does, and a flag without words
    // gets a stock sentence. Composing drops the source and cut warnings along with their
    // confirmation, as the truncated window composition shows, but still reports hidden secrets.
    const std::vector<Case> cases{
        {"a clean selection", "", false, Source::axSelection, Category::mail, Kind::reply, false, 0, "",
         false},
        {"a model warning alone", "  Проверьте дату.  ", false, Source::axSelection, Category::mail,
         Kind::reply, false, 0, "Проверьте дату.", false},
        {"a flag without words", "", true, Source::axSelection, Category::mail, Kind::reply, false, 0,
         "Проверьте отмеченные моделью сведения перед вставкой.", true},
        {"a window reply", "", false, Source::axWindow, Category::mail, Kind::reply, false, 0, windowWarning,
         false},
        {"a window translation", "", false, Source::axWindow, Category::mail, Kind::translate, false, 0,
         translateWarning, false},
        {"a browser page", "", false, Source::axWindow, Category::browser, Kind::translate, false, 0, "",
         false},
        {"a window composition", "", false, Source::axWindow, Category::document, Kind::compose, true, 0, "",
         false},
        {"a snapshot reply", "", false, Source::ocr, Category::generic, Kind::reply, false, 0, ocrWarning,
         true},
        {"a snapshot composition", "", false, Source::ocr, Category::generic, Kind::compose, false, 0, "",
         false},
        {"a cut chat", "", false, Source::axWindow, Category::chat, Kind::automatic, true, 0,
         windowWarning + " " + chatCutWarning, true},
        {"a cut document", "Модель", true, Source::axSelection, Category::document, Kind::reply, true, 0,
         "Модель " + cutWarning, true},
        {"hidden secrets", "", false, Source::axSelection, Category::mail, Kind::compose, false, 2,
         "Скрыто похожего на ключи/пароли: 2.", true},
    };
    for (const auto& c : cases) {
        // The redaction count goes in twice, in the context and as an argument of its own below,
        // and the rows keep the two equal.
        ScreenContext context{"Встреча в 10", c.source, "Mail",      "com.apple.mail",
                              c.category,     7,        c.truncated, c.redactions};
        // The padding around the reply must be gone in each row, whatever its warnings; the title
        // has to pass through unchanged.
        QuickReplyResult result{"Ответ", "  Хорошо, до встречи.\n", "ru", c.modelConfirm, c.modelWarning, {}};
        // A check that finds no new numbers keeps that cause of confirmation out of the table, so
        // the last column depends on the other causes alone.
        auto finalized = ScreenReplyFinalReply::finalize(
            result, context, "ответь", c.kind, c.redactions,
            [](std::string_view, std::string_view) { return std::vector<std::string>{}; });
        EXPECT_EQ(finalized.warning, c.warning) << c.name;
        EXPECT_EQ(finalized.needsConfirmation, c.confirm) << c.name;
        EXPECT_EQ(finalized.reply, "Хорошо, до встречи.") << c.name;
        EXPECT_EQ(finalized.actionTitle, "Ответ");
    }
}

TEST_F(ScreenReplyFinalReplyTest, NewNumbersAreLookedForAgainstTheContextAndTheIntent) {
    // An uncut selection without redactions raises no warning of its own, so whatever appears
    // below comes from the number check.
    ScreenContext context{
        "Встреча в 10", Source::axSelection, "Mail", "com.apple.mail", Category::mail, 7, false, 0};
    QuickReplyResult result{"", "Приду в 11 и 12", "ru", false, "", {}};
    std::string seenSource;
    auto finalized = ScreenReplyFinalReply::finalize(result, context, "скажи 11", Kind::reply, 0,
                                                     [&](std::string_view reply, std::string_view source) {
                                                         EXPECT_EQ(reply, "Приду в 11 и 12");
                                                         // Copied into a string because the view may refer to
                                                         // text that lives only as long as the call.
                                                         seenSource = source;
                                                         // 13 does not occur in the reply. Its presence in
                                                         // the warning shows that finalize lists what the
                                                         // check returns without filtering it again.
                                                         return std::vector<std::string>{"12", "13"};
                                                     });
    // The intent is joined to the context with one space, so the 11 the person dictated counts as
    // known and not as invented by the model.
    EXPECT_EQ(seenSource, "Встреча в 10 скажи 11");
    EXPECT_EQ(finalized.warning, "Проверьте новые числа: 12, 13.");
    // The model did not ask for confirmation here; the new numbers alone call for it.
    EXPECT_TRUE(finalized.needsConfirmation);
}

} // namespace
} // namespace marlet
