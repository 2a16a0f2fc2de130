/*
 * Checks how the quick-reply client reads an answer, picks a title and builds the style and source
 * of a request, and how the coordinator finds numbers that a reply adds. The tests call static
 * functions on values and send no request. The parsing tests take one valid answer and change a
 * few of its fields, so each refusal has a single cause or a chosen pair of them. A refused answer
 * also has to leave one log line naming the rule it broke.
 */
#include "quick/QuickReplyAPIClient.hpp"

#include "ai/tests/EditedJson.hpp"
#include "quick/QuickReplyCoordinator.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Expected as the title when the answer has no `action_title`.
const std::string screenReplyTitle = "Ответ по содержимому экрана";

// The defaults form an accepted answer. The spaces and the line break around the reply are there
// on purpose, to show that parsing keeps them. A null in `changes` makes that field count as
// missing.
Json replyAnswer(Json changes = Json::object()) {
    Json answer = {{"reply", "  Добрый день!\n"},
                   {"output_language", "ru"},
                   {"needs_confirmation", true},
                   {"warning", "Проверьте"}};
    return testing::edited(std::move(answer), changes);
}

class QuickReplyParseTest : public testing::AppTest {};

TEST_F(QuickReplyParseTest, RefusedAnswersLogTheRuleThatFailed) {
    const std::string ceiling(8000, 'a');
    struct Case {
        std::string name;
        Json answer;
        std::optional<std::string> line; // none: accepted
    };
    // The limit counts characters, not bytes: the added "б" takes two bytes in UTF-8, yet the log
    // must say 8001. Only absent fields are listed as missing, so a field of the wrong type alone
    // gives an empty list, and the reply sent as a number is not listed beside the absent
    // language.
    const Case cases[] = {
        {"8000 characters", replyAnswer({{"reply", ceiling}}), std::nullopt},
        {"8001 characters", replyAnswer({{"reply", ceiling + "б"}}),
         "Quick Reply: the reply exceeds the ceiling - 8001 chars of 8000"},
        {"blank", replyAnswer({{"reply", " \n \n"}}), "Quick Reply: the reply is empty"},
        {"two missing", replyAnswer({{"needs_confirmation", nullptr}, {"warning", nullptr}}),
         "Quick Reply: result does not match the schema, missing [needs_confirmation, warning]"},
        {"a string for a Boolean", replyAnswer({{"needs_confirmation", "true"}}),
         "Quick Reply: result does not match the schema, missing []"},
        {"a number for the reply, language missing",
         replyAnswer({{"reply", 3}, {"output_language", nullptr}}),
         "Quick Reply: result does not match the schema, missing [output_language]"},
    };
    for (const auto& c : cases) {
        // Log lines pile up over the loop, so each case compares with the count taken just before
        // its own call.
        const auto before = logLinesStarting("Quick Reply:").size();
        auto result = QuickReplyAPIClient::parseResult(c.answer);
        const auto lines = logLinesStarting("Quick Reply:");
        if (!c.line) {
            EXPECT_TRUE(result) << c.name;
            EXPECT_EQ(lines.size(), before) << c.name;
            // An accepted answer has no error to read, so the checks below must be skipped.
            continue;
        }
        // Stops the test here, because the next line reads the error and that needs a failed
        // result.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), QuickReplyError::invalidResponse()) << c.name;
        ASSERT_EQ(lines.size(), before + 1) << c.name;
        EXPECT_EQ(lines.back(), *c.line) << c.name;
    }
}

TEST_F(QuickReplyParseTest, TheReplyKeepsItsSpacesAndTheTitleFallsBackToTheScreenReply) {
    // The answer carries an `actions` entry, but the parsed result must have an empty list in its
    // last field.
    auto result = QuickReplyAPIClient::parseResult(replyAnswer({{"actions", Json::array({1})}}));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QuickReplyResult{screenReplyTitle, "  Добрый день!\n", "ru", true, "Проверьте", {}}))
        << "the gateway's answer carries no proposals";
    auto titled = QuickReplyAPIClient::parseResult(replyAnswer({{"action_title", "Ответ Ивану"}}));
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->actionTitle, "Ответ Ивану");
}

// A title is cut to its first line that is not blank, its runs of whitespace become one space, and
// it is limited to 80 characters. Nothing left, or a line that only reports being done, gives the
// fallback.
TEST(QuickReplyDisplayTitleTest, TheFirstLineCollapsedAndCutUnlessItOnlySaysDone) {
    // Two different halves show which end is cut: the 80 characters kept are 50 x and 30 y.
    const std::string hundred = std::string(50, 'x') + std::string(50, 'y');
    struct Case {
        std::string title;
        std::string expected;
    };
    // U+2028 and U+2029 count as line breaks, like CR LF. The word for done is matched in any case
    // but only as the whole line, so "Готово к отправке" stays. In the first row the second line
    // is not used as a substitute for the discarded first.
    const Case cases[] = {
        {"Ответ готов\nи ещё текст", "fallback"},
        {"  Письмо   клиенту  ", "Письмо клиенту"},
        {"\u2029\r\n  Письмо\tклиенту\u2028второе", "Письмо клиенту"},
        {"DONE", "fallback"},
        {" Готово ", "fallback"},
        {"Готово к отправке", "Готово к отправке"},
        {hundred, hundred.substr(0, 80)},
        {"", "fallback"},
        {" \n\t", "fallback"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickReplyAPIClient::displayTitle(c.title, "fallback"), c.expected) << c.title;
    }
}

TEST(QuickReplyRequestTest, TheStyleFollowsTheProfileExceptForATranslation) {
    // The signature and the rule have blanks around them that must be trimmed, while the line
    // break inside the signature stays.
    const ReplyProfile profile{ReplyProfile::Medium::letter, ReplyProfile::Tone::casual,
                               ReplyProfile::Length::matchIncoming, "\n Иван\nООО Ромашка  ",
                               "  без смайликов \n"};
    EXPECT_EQ(QuickReplyAPIClient::styleBody(profile, ReplyTaskKind::reply),
              (Json{{"medium", "letter"},
                    {"tone", "casual"},
                    {"length", "match_context"},
                    {"signature", "Иван\nООО Ромашка"},
                    {"custom_rule", "без смайликов"}}));
    const Json neutral{{"medium", "auto"},
                       {"tone", "auto"},
                       {"length", "match_context"},
                       {"signature", ""},
                       {"custom_rule", ""}};
    // A translation ignores the whole profile, signature and custom rule included, and so gives
    // the same body as an empty profile does for an automatic task.
    EXPECT_EQ(QuickReplyAPIClient::styleBody(profile, ReplyTaskKind::translate), neutral);
    EXPECT_EQ(QuickReplyAPIClient::styleBody({}, ReplyTaskKind::automatic), neutral);
    // The names sent differ from the enumerators, `brief` becoming "short"; the remaining length,
    // `matchIncoming`, is covered above as "match_context".
    for (auto [length, wire] : {std::pair{ReplyProfile::Length::brief, "short"},
                                std::pair{ReplyProfile::Length::detailed, "detailed"}}) {
        ReplyProfile sized;
        sized.length = length;
        EXPECT_EQ(QuickReplyAPIClient::styleBody(sized, ReplyTaskKind::compose)["length"], wire);
    }
    for (auto [source, name] : {std::pair{ScreenContextSource::axSelection, "selection"},
                                std::pair{ScreenContextSource::axWindow, "accessibility_window"},
                                std::pair{ScreenContextSource::ocr, "window_ocr"}}) {
        EXPECT_EQ(QuickReplyAPIClient::requestBody("t", "i", source, {},
                                                   ReplyTaskKind::compose)["context"]["source"],
                  name);
    }
}

TEST(QuickReplyNewNumbersTest, OnlyNumbersTheSourceLacksAreReported) {
    struct Case {
        std::string result;
        std::string source;
        std::vector<std::string> expected;
    };
    // Ordinal endings are dropped, so "21st" matches 21, and digits joined to letters as in "A4"
    // are no numbers. A plain space inside a number is removed, so "1 000" equals 1000, but a
    // comma or a no-break space stays and makes it new. By the same rule "7, 12" is read as
    // "7,12". The result is sorted as text, not by position, hence "2" before "7" before "7,12".
    const Case cases[] = {
        {"Встреча 21st в 10:30", "встреча 21 числа в 10:30", {}},
        {"Цена 1 000", "цена 1000", {}},
        {"Цена 1,000", "цена 1000", {"1,000"}},
        {"Формат A4, x2 и 3D", "формат", {}},
        {"7, 12 и снова 7, потом 2ND", "без чисел", {"2", "7", "7,12"}},
        {"С 5 по 9-е", "5", {"9"}},
        {"С 10/12 до 11.12", "10/12", {"11.12"}},
        {"Цена 1\u00a0000", "цена 1000", {"1\u00a0000"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickReplyCoordinator::newNumbers(c.result, c.source), c.expected) << c.result;
    }
}

} // namespace
} // namespace marlet
