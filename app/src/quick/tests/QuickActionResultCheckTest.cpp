/*
 * Feeds model answers through QuickActionResultCheck::examine and checks what comes out: the text,
 * the warning, the confirmation flag and the hidden count, or a refusal by the rewrite guard.
 * Answers are built by checkAnswer, and examined then fills in their sent part from the selection
 * and the route before the check runs. The route therefore matters: the same long selection gives
 * a warning on one route and none on another. Texts and warnings are compared whole, so a changed
 * space or order of sentences fails a row.
 */
#include "quick/QuickActionResultCheck.hpp"

#include "quick/QuickActionAPIClient.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/OffMain.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using A = QuickActionID;
using R = ScreenCommandRoute;

QuickActionTransformResult checkAnswer(std::string text, bool needsConfirmation = false,
                                       std::string warning = "") {
    QuickActionTransformResult answer;
    // Title and language are fixed here so that the table test can see them come through the check
    // unchanged.
    answer.actionTitle = "Улучшено";
    answer.outputLanguage = "ru";
    answer.text = std::move(text);
    answer.needsConfirmation = needsConfirmation;
    answer.warning = std::move(warning);
    return answer;
}

class QuickActionResultCheckTest : public testing::AppTest {};

// The answer examined against what its request sent of the selection, read as the client reads it.
auto examined(QuickActionTransformResult answer, A action, const std::string& selection, R route) {
    // This must come before examine, which judges the answer by what was sent and not by the
    // selection alone.
    answer.sent = testing::offMain([&] { return QuickActionAPIClient::sentOf(selection, route); });
    return QuickActionResultCheck::examine(answer, action, selection);
}

TEST_F(QuickActionResultCheckTest, EachActionIsAllowedItsOwnChange) {
    struct Case {
        A action;
        // The flags are positional. The first, set for shorter and summarize, is the one that lets
        // an answer lose most of the text.
        RewriteGuard::Allowances allowed;
    };
    const Case cases[] = {
        {A::shorter, {true, false, false}},
        {A::summarize, {true, false, false}},
        {A::explain, {false, true, false}},
        {A::reply, {false, true, false}},
        {A::translate, {false, false, true}},
        {A::improve, {}},
        {A::business, {}},
        {A::friendly, {}},
        {A::naturalEnglish, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickActionResultCheck::allowances(c.action), c.allowed) << rawValue(c.action);
    }
}

TEST_F(QuickActionResultCheckTest, WarningsComeInTheirOrderAndAskForConfirmation) {
    const std::string card = "4111 1111 1111 1111";
    struct Case {
        std::string selection;
        QuickActionTransformResult answer;
        R route;
        std::string text;
        std::string warning;
        bool confirm;
        int hidden;
    };
    // Russian letters, so that the answer keeps the selection's script.
    std::string cyrillicRun;
    // The run is 5,000 letters past the cut and holds no digits, so the 42 in the last row's
    // answer counts as new.
    for (int i = 0; i < 25000; ++i) {
        cyrillicRun += "а";
    }
    const std::string cut = "Для AI-действия использованы первые 20 000 символов выделения.";
    // A bare confirmation flag gets a stock sentence, which the model's own warning replaces.
    // 25,000 letters are cut on currentCloud but not on personalCodex, and exactly 20,000 are not
    // cut at all. With one card and one [скрыто] the card is put back into the text; with two of
    // each the marks stay. The last row fixes the order: the model's warning, new numbers, then
    // the cut.
    const Case cases[] = {
        {"Привет всем", checkAnswer("Привет, все"), R::currentCloud, "Привет, все", "", false, 0},
        {"Привет всем", checkAnswer("Привет, все", true), R::currentCloud, "Привет, все",
         "Проверьте отмеченные моделью сведения.", true, 0},
        {"Привет всем", checkAnswer("Привет, все", true, "Имя неясно."), R::currentCloud, "Привет, все",
         "Имя неясно.", true, 0},
        {"Встреча завтра", checkAnswer("Встреча завтра в 42"), R::currentCloud, "Встреча завтра в 42",
         "Проверьте новые числа: 42.", true, 0},
        {std::string(25000, 'a'), checkAnswer("b"), R::currentCloud, "b", cut, true, 0},
        {std::string(25000, 'a'), checkAnswer("b"), R::personalCodex, "b", "", false, 0},
        {std::string(20000, 'a'), checkAnswer("b"), R::currentCloud, "b", "", false, 0},
        {"Карта " + card, checkAnswer("Номер: [скрыто]"), R::currentCloud, "Номер: " + card,
         "Скрыто похожего на ключи/пароли: 1.", true, 0},
        {"Карты " + card + " и 5500 0000 0000 0004", checkAnswer("Это [скрыто] и [скрыто]"), R::currentCloud,
         "Это [скрыто] и [скрыто]", "Скрыто похожего на ключи/пароли: 2.", true, 2},
        {"Встреча " + cyrillicRun, checkAnswer("Встреча в 42", false, "Сверьте."), R::currentCloud,
         "Встреча в 42", "Сверьте. Проверьте новые числа: 42. " + cut, true, 0},
    };
    // A summary may be far shorter than the selection, so the rewrite guard lets every row through.
    for (const auto& c : cases) {
        auto result = examined(c.answer, A::summarize, c.selection, c.route);
        ASSERT_TRUE(result) << c.selection.substr(0, 40);
        EXPECT_EQ(result->text, c.text);
        EXPECT_EQ(result->warning, c.warning) << c.selection.substr(0, 40);
        EXPECT_EQ(result->needsConfirmation, c.confirm) << c.selection.substr(0, 40);
        // This counts what is still hidden in the final text, while the warning counts what was
        // hidden from the request. The row with one card therefore has 1 in its warning and 0
        // here.
        EXPECT_EQ(result->hiddenItems, c.hidden);
        EXPECT_EQ(result->actionTitle, "Улучшено");
        EXPECT_EQ(result->outputLanguage, "ru");
    }
}

TEST_F(QuickActionResultCheckTest, ARewriteThatLostMostOfTheTextIsRefusedUnlessTheActionShortens) {
    const std::string selection = "Встреча завтра в десять утра у главного входа";
    const auto refused = examined(checkAnswer("Да"), A::improve, selection, R::currentCloud);
    ASSERT_FALSE(refused);
    // Both lengths are in characters: "Да" is 2 although it takes 4 bytes, and the selection is 45
    // with its spaces.
    EXPECT_EQ(refused.error(), RewriteGuard::Rejection(RewriteGuard::Shrunk{2, 45}));
    // The same answer passes here because shorter holds the first allowance and improve does not.
    EXPECT_TRUE(examined(checkAnswer("Да"), A::shorter, selection, R::currentCloud));
}

TEST_F(QuickActionResultCheckTest, TheGatewayCutCountsCharactersAsThePersonSeesThem) {
    // 20,000 characters of two bytes each, then one more: only the last is cut.
    const std::string selection = [] {
        std::string s;
        for (int i = 0; i < 20001; ++i) {
            s += "ж";
        }
        return s;
    }();
    auto result = examined(checkAnswer("ж"), A::shorter, selection, R::currentCloud);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->needsConfirmation);
    // substr counts bytes, so 40,000 of them are exactly 20,000 whole letters, the longest
    // selection that is not cut. An odd count would split a letter.
    auto whole = examined(checkAnswer("ж"), A::shorter, selection.substr(0, 40000), R::currentCloud);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->needsConfirmation);
}

} // namespace
} // namespace marlet
