/*
 * Checks how a quick action's request is built, sent and decoded, and which notice appears when
 * another reply is in the way. The decoding tests call static functions on ready JSON. The client
 * tests give QuickActionAPIClient a set of routes that note each request and keep its completion,
 * so a test starts an action, moves the clock if it wants a duration, then answers by calling the
 * kept completion. That completion exists only once the request has gone out, which is why the
 * fixture's perform waits for the send.
 */
#include "quick/QuickActionAPIClient.hpp"

#include "ai/tests/EditedJson.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickActions.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/SecretMarks.hpp"
#include "tests/support/SecretTexts.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// The text has blanks around it, so an expected "Готово" also shows that it was trimmed. Changes
// are laid over this complete answer; the cases below use null for a field that is missing.
Json quickAnswer(Json changes = Json::object()) {
    Json answer = {
        {"text", " Готово \n"}, {"output_language", "ru"}, {"needs_confirmation", false}, {"warning", ""}};
    return testing::edited(std::move(answer), changes);
}

class QuickActionAPIClientDecodeTest : public testing::AppTest {};
class QuickActionsBusyNoticeTest : public testing::AppTest {};

std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

TEST_F(QuickActionAPIClientDecodeTest, AnswersAreTakenOrRejectedWhole) {
    const auto cloud = ScreenCommandRoute::currentCloud;
    const auto codex = ScreenCommandRoute::personalCodex;
    // The limit counts characters: 20000 repeats are 40000 code points, and the gateway route
    // still takes them.
    const std::string longest = repeated("е\u0301", 20000); // two code points a character
    struct Case {
        std::string name;
        Json answer;
        ScreenCommandRoute route;
        bool accepted;
    };
    // The 20000 case adds a newline and two spaces, 20003 characters as it came, and passes, so
    // the limit applies after trimming. One letter more is refused on currentCloud and taken on
    // personalCodex. U+2028, a line separator, counts as blank. The array holds a good answer
    // inside and is refused all the same: the answer itself must be the object.
    const Case cases[] = {
        {"complete", quickAnswer(), cloud, true},
        {"missing warning", quickAnswer({{"warning", nullptr}}), cloud, false},
        {"missing language", quickAnswer({{"output_language", nullptr}}), cloud, false},
        {"confirmation as a string", quickAnswer({{"needs_confirmation", "false"}}), cloud, false},
        {"text as a number", quickAnswer({{"text", 5}}), cloud, false},
        {"warning as null", quickAnswer({{"warning", Json::array()}}), cloud, false},
        {"blank text", quickAnswer({{"text", " \n\t\u2028 "}}), codex, false},
        {"not an object", Json::array({quickAnswer()}), cloud, false},
        {"20000 on the gateway", quickAnswer({{"text", "\n" + longest + "  "}}), cloud, true},
        {"20001 on the gateway", quickAnswer({{"text", longest + "а"}}), cloud, false},
        {"20001 through ChatGPT", quickAnswer({{"text", longest + "а"}}), codex, true},
    };
    for (const auto& c : cases) {
        auto result = QuickActionAPIClient::decodeResult(c.answer, QuickActionID::improve, c.route);
        EXPECT_EQ(result.has_value(), c.accepted) << c.name;
        // error() may be read only when the result holds an error. Where a bad answer was taken,
        // the check above has already reported it.
        if (!c.accepted && !result) {
            EXPECT_EQ(result.error(), QuickActionAPIError::invalidResponse()) << c.name;
        }
    }
}

TEST_F(QuickActionAPIClientDecodeTest, FieldsAreTrimmedAndTheTitleFallsBackToTheAction) {
    // The title here is only blanks and punctuation, so nothing usable is left and the action's
    // own title takes over. The unknown "extra" field is passed over, not a reason to refuse the
    // answer.
    auto result =
        QuickActionAPIClient::decodeResult(quickAnswer({{"warning", "  Проверьте даты\n"},
                                                        {"needs_confirmation", true},
                                                        {"output_language", " en"},
                                                        {"action_title", " .,; "},
                                                        {"extra", 1}}),
                                           QuickActionID::translate, ScreenCommandRoute::currentCloud);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "Готово");
    EXPECT_EQ(result->warning, "Проверьте даты");
    EXPECT_EQ(result->outputLanguage, " en") << "the language passes as it came";
    EXPECT_TRUE(result->needsConfirmation);
    EXPECT_EQ(result->actionTitle, title(QuickActionID::translate));
    EXPECT_EQ(result->hiddenItems, 0);

    auto titled =
        QuickActionAPIClient::decodeResult(quickAnswer({{"action_title", "Письмо клиенту"}}),
                                           QuickActionID::translate, ScreenCommandRoute::currentCloud);
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->actionTitle, "Письмо клиенту");
}

TEST_F(QuickActionAPIClientDecodeTest, TheGatewayGetsAtMostTwentyThousandCharactersAndChatGPTAll) {
    // 25000 characters are 50000 code points. The expected cut is 20000 letters with their
    // accents; a cut by code points would keep only 10000. The gateway body is compared whole, so
    // an added or renamed field fails here too.
    const std::string text = repeated("е\u0301", 25000);
    auto cut = QuickActionAPIClient::requestBody(text, QuickActionID::naturalEnglish,
                                                 ScreenCommandRoute::currentCloud);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, (Json{{"action", "natural_english"},
                          {"input", {{"text", repeated("е\u0301", 20000)}}},
                          {"response_mode", "stream"}}));
    auto whole = QuickActionAPIClient::requestBody(text, QuickActionID::naturalEnglish,
                                                   ScreenCommandRoute::personalCodex);
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)["input"]["text"], text);
    for (auto local : {QuickActionID::copy, QuickActionID::addToDictionary, QuickActionID::more}) {
        EXPECT_FALSE(QuickActionAPIClient::requestBody(text, local, ScreenCommandRoute::currentCloud));
    }
}

AIError overloaded() {
    GatewayError error;
    error.code = GatewayError::Code::overloaded;
    return AIProviderError::gatewayRefused(error);
}

// The client over routes the test plays: what each was handed, and an answer it gives on demand.
class QuickActionAPIClientTest : public testing::AppTest {
protected:
    // The four entries go by position: whether a route can run, the reason when it cannot, the
    // gateway send and the ChatGPT send. ready is read at each call, so a test can change it after
    // the client is built. Both sends keep the completion instead of calling it, and a second
    // request on the same route replaces the one kept before.
    QuickRequestRoutes routes() {
        return {
            [this](ScreenCommandRoute) { return ready; },
            [](ScreenCommandRoute route) {
                return InterfaceText::verbatim("route " +
                                               std::string(ScreenCommandRouteStore::rawValue(route)));
            },
            [this](std::string_view path, const ContextHygiene::RedactedPayload& body,
                   GatewayStream::OnDelta onDelta, GatewayStream::Completion completion, double timeout) {
                sent.push_back({std::string(path), body.payload(), timeout, onDelta != nullptr});
                gatewayCompletion = std::move(completion);
                return std::make_shared<StartedCall>();
            },
            [this](AIOperation operation, const ContextHygiene::RedactedPayload& body,
                   ChatGPTRoute::OnDelta onDelta, ChatGPTRoute::Completion completion, double timeout) {
                sent.push_back(
                    {std::string(rawValue(operation)), body.payload(), timeout, onDelta != nullptr});
                chatGPTCompletion = std::move(completion);
                return std::make_shared<StartedCall>();
            },
        };
    }
    struct StartedCall : AICall {
        void cancel() override {}
    };
    // target is the path on the gateway and the operation's raw value on the ChatGPT route.
    // hasDelta notes only whether a delta handler was passed.
    struct Sent {
        std::string target;
        Json body;
        double timeout;
        bool hasDelta;
    };
    // A request that starts goes once its text is read, off the main thread.
    std::shared_ptr<AICall> perform(QuickActionID action, ScreenCommandRoute route,
                                    const std::string& text = "Привет") {
        const std::size_t before = sent.size();
        auto call =
            client.perform(text, action, route, nullptr, [this](QuickActionAPIClient::Outcome outcome) {
                outcomes.push_back(std::move(outcome));
            });
        // Without a call nothing will be sent, so there is nothing to wait for; the outcome has
        // come already.
        if (call) {
            EXPECT_TRUE(testing::runMainUntil([&] { return sent.size() > before; }));
        }
        return call;
    }

    bool ready = true;
    std::vector<Sent> sent;
    GatewayStream::Completion gatewayCompletion;
    ChatGPTRoute::Completion chatGPTCompletion;
    std::vector<QuickActionAPIClient::Outcome> outcomes;
    // Keep this last: its routes capture this, so the members they write to must be built before
    // it and destroyed after it.
    QuickActionAPIClient client{routes()};
};

TEST_F(QuickActionAPIClientTest, NothingStartsWhenTheRouteCannotRunOrTheActionStaysOnTheMac) {
    ready = false;
    EXPECT_FALSE(perform(QuickActionID::improve, ScreenCommandRoute::personalCodex));
    ASSERT_EQ(outcomes.size(), 1u) << "before perform returns";
    EXPECT_EQ(outcomes[0].error(), QuickActionAPIClient::Error(QuickActionAPIError::notReady(
                                       InterfaceText::verbatim("route personal_codex"))));
    EXPECT_EQ(logLinesStarting("Quick Actions API"),
              std::vector<std::string>{"Quick Actions API: improve not sent - route personal_codex"});

    // With the route ready again, the refusal below can come only from the action, which has no
    // request body.
    ready = true;
    EXPECT_FALSE(perform(QuickActionID::copy, ScreenCommandRoute::currentCloud));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].error(), QuickActionAPIClient::Error(QuickActionAPIError::invalidRequest()));
    EXPECT_EQ(logLinesStarting("Quick Actions API").size(), 1u) << "no line for an action without a request";
    EXPECT_TRUE(sent.empty());
}

TEST_F(QuickActionAPIClientTest, EachRouteGetsItsLimitAndEachOutcomeItsLine) {
    ASSERT_TRUE(perform(QuickActionID::shorter, ScreenCommandRoute::personalCodex));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "quick_action");
    EXPECT_EQ(sent[0].timeout, 55);
    EXPECT_FALSE(sent[0].hasDelta) << "the ChatGPT route streams nothing to a quick action";
    // The clock moves between the send and the answer, so the span is exact: 1.2349 s is logged as
    // 1234 ms and 0.0071 s as 7 ms, cut down and not rounded. The 20001 letters are one over the
    // gateway's limit and pass on this route.
    clock.advance(1.2349);
    chatGPTCompletion(quickAnswer({{"text", std::string(20001, 'a')}}));

    ASSERT_TRUE(perform(QuickActionID::explain, ScreenCommandRoute::currentCloud));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].target, "v1/operations/quick-actions");
    EXPECT_EQ(sent[1].timeout, 30);
    clock.advance(0.0071);
    gatewayCompletion(std::unexpected(overloaded()));

    ASSERT_TRUE(perform(QuickActionID::reply, ScreenCommandRoute::currentCloud));
    // The request itself succeeds here and the answer fails at decoding, so the line and the error
    // differ from those of a failed request. The clock has not moved, hence 0 ms.
    gatewayCompletion(GatewayCompletion{quickAnswer({{"warning", nullptr}}), std::nullopt});

    ASSERT_TRUE(perform(QuickActionID::reply, ScreenCommandRoute::personalCodex));
    chatGPTCompletion(std::unexpected(AIError(GatewayStreamError::transport("gone"))));

    EXPECT_EQ(logLinesStarting("Quick Actions API"),
              (std::vector<std::string>{
                  "Quick Actions API via ChatGPT: shorter, 1234 ms, 20001 chars",
                  "Quick Actions API: explain failed after 7 ms - gateway overloaded",
                  "Quick Actions API: result not decoded, 0 ms",
                  "Quick Actions API via ChatGPT: reply failed after 0 ms - " +
                      errorText(AIError(GatewayStreamError::transport("gone"))).resolved(),
              }));
    // Nothing runs the main loop after the last completion, so its outcome must be there when the
    // completion returns.
    ASSERT_EQ(outcomes.size(), 4u);
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->text.size(), 20001u);
    EXPECT_EQ(outcomes[1].error(), QuickActionAPIClient::Error(overloaded()));
    EXPECT_EQ(outcomes[2].error(), QuickActionAPIClient::Error(QuickActionAPIError::invalidResponse()));
}

// What a quick action sends on either route holds each secret hidden whole, however brackets stand in
// it, and a program's references as written.
TEST_F(QuickActionAPIClientTest, TheTextSentHidesEachSecretWholeAndKeepsReferencesOnBothRoutes) {
    for (const auto route : ScreenCommandRouteStore::allRoutes()) {
        for (const auto& marked : testing::pathTexts()) {
            // readMarks yields both the text to give and the text expected once secrets are
            // hidden. sent.back() is this round's request because perform waited for it; earlier
            // requests stay unanswered, which does not hold up the next.
            const auto marks = testing::readMarks(marked);
            ASSERT_TRUE(perform(QuickActionID::naturalEnglish, route, marks.text));
            EXPECT_EQ(sent.back().body["input"]["text"], marks.sent) << marks.text;
        }
    }
}

TEST_F(QuickActionsBusyNoticeTest, AShownResultComesFirstThenAScreenReply) {
    using Owner = ScreenReplyActivity::Owner;
    struct Case {
        bool showsResult;
        std::optional<Owner> owner;
        bool generating;
        std::optional<std::string> title;
    };
    const std::string reply = "Сначала закройте ответ";
    const std::string command = "Ещё готовлю ответ на команду";
    // A shown result wins even while a screen reply is being generated. Without one, a screen
    // reply as owner or generation alone gives the command notice. A quickActionWait owner gives
    // none.
    const Case cases[] = {
        {true, Owner::screenReply(), true, reply},
        {false, Owner::screenReply(), false, command},
        {false, std::nullopt, true, command},
        {false, Owner::quickActionWait("wait"), false, std::nullopt},
        {false, std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto notice = QuickActions::busyNotice(c.showsResult, c.owner, c.generating);
        EXPECT_EQ(notice ? std::optional(notice->title.resolved()) : std::nullopt, c.title)
            << c.showsResult << c.generating;
    }
    // A shown result is enough for a notice by itself, with no owner and nothing being generated.
    EXPECT_EQ(QuickActions::busyNotice(true, std::nullopt, false)->detail.resolved(),
              "В нём могут быть ваши правки");
    EXPECT_EQ(QuickActions::busyNotice(false, std::nullopt, true)->detail.resolved(),
              "Дождитесь его или отмените");
}

} // namespace
} // namespace marlet
