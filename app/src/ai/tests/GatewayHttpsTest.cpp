#include "ai/CloudConsent.hpp"
#include "ai/GatewayStream.hpp"
#include "ai/tests/GatewayCallRecord.hpp"
#include "ai/tests/HeldTokenRefresh.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/ui/Hosting.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/GatewayStandIn.hpp"
#include "tests/support/ReadPayload.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

using platform::Json;

// A function, so the text is resolved while a test runs and not during static initialisation.
std::string httpsInvalidText() {
    return GatewayStreamError::invalidResponse().text().resolved();
}
const std::string httpsQuickActionsPath = "/functions/v1/ai/v1/operations/quick-actions";

// The second line end makes the empty line that closes a server-sent event. Passing "\r\n" builds
// the same event with the other permitted line ending.
std::string sseEvent(const std::string& name, const std::string& data, const char* lineEnd = "\n") {
    return "event: " + name + lineEnd + "data: " + data + lineEnd + lineEnd;
}

std::string sseDelta(const std::string& text, const char* lineEnd = "\n") {
    return sseEvent("operation.text_delta", Json{{"delta", text}}.dump(), lineEnd);
}

// The accounted tokens (11) differ from the total (12) on purpose of comparison: four distinct
// numbers show up any mix-up between the usage fields.
const std::string httpsCompletedEvent =
    sseEvent("operation.completed",
             R"({"status":"succeeded","result":{"text":"Привет!"},)"
             R"("usage":{"input_tokens":9,"output_tokens":3,"total_tokens":12,"accounted_tokens":11}})");

// A quick action over https to the stand-in gateway, signed in and consented unless a test says
// otherwise; what the caller is handed is kept in order.
class GatewayHttpsTest : public testing::AppUiTest,
                         protected testing::GatewayCallRecord,
                         protected testing::SignedInGateway {
protected:
    // AppUiTest stands first among the bases, so it is already constructed when home() is called
    // to initialise SignedInGateway.
    GatewayHttpsTest() : SignedInGateway(home() / "gateway") {}
    void SetUp() override { signIn(clock); }

    // The record is emptied before the call begins, so a test may start several calls and still
    // expect exactly one outcome from the latest. The callbacks hold a pointer to this fixture,
    // which therefore has to outlive the call.
    std::shared_ptr<AICall> start(const Json& body = {{"action", "improve"}, {"text", "Привет"}}) {
        clearRecord();
        return GatewayStream::start("v1/operations/quick-actions", testing::readPayload(body), onDelta(),
                                    completion(), 30);
    }
    // Anything late has had its chance to arrive.
    std::string outcomeText() {
        clock.runUntilIdle();
        return recordedOutcomeText();
    }
    void answer(const Json& answer) { gateway.script({{"answers", {answer}}}); }

    platform::Defaults& defaults = platform::Defaults::standard();
};

TEST_F(GatewayHttpsTest, AQuickActionGoesOutSignedAndMaskedAndItsDeltasComeBeforeOneCompletion) {
    const std::string started = sseEvent("operation.started", R"({"status":"running"})", "\r\n");
    const std::string first = sseDelta("При", "\r\n");
    const std::string body =
        started + first + sseDelta("вет") + sseDelta("!") + httpsCompletedEvent + sseDelta("поздно");
    // Cyrillic letters take two bytes in UTF-8, so one byte past the start of "и" falls inside it.
    // Here started is 56 bytes and "и" begins at 49 in first, which gives 56 + 49 + 1 = 106. A
    // reader that decoded each piece by itself would break the letter.
    const std::size_t insideCharacter = started.size() + first.find("и") + 1;
    // The first line end of the delta event has its CR at 27, so the cut is at 56 + 27 + 1 = 84,
    // between CR and LF. Taken as two line ends, the pair would close the event before its data
    // line.
    const std::size_t betweenCRAndLF = started.size() + first.find("\r\n") + 1;
    answer({{"body", body}, {"splitAt", {betweenCRAndLF, insideCharacter}}});

    start({{"action", "improve"}, {"text", "Карта 4111 1111 1111 1111, привет"}});
    ASSERT_TRUE(waitForOutcome()) << gateway.program().standardError();
    EXPECT_EQ(outcomeText(), "completed");
    EXPECT_EQ(deltas, (std::vector<std::string>{"При", "вет", "!"})) << "nothing after the completion";
    EXPECT_EQ(outcomes[0]->result, (Json{{"text", "Привет!"}}));
    EXPECT_EQ(outcomes[0]->usage, (GatewayUsage{9, 3, 12, 11}));
    // Three deltas and one completion, each handed over on the main thread.
    EXPECT_EQ(onMain, std::vector<bool>(4, true));

    const auto journal = gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    const auto& sent = journal[0];
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_EQ(sent["path"], httpsQuickActionsPath);
    const auto& headers = sent["headers"];
    EXPECT_EQ(headers["Authorization"], "Bearer access-token-1");
    EXPECT_EQ(headers["apikey"], publishableKey);
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["Accept"], "text/event-stream");
    EXPECT_EQ(headers["x-region"], "eu-west-1");
    EXPECT_TRUE(std::regex_match(headers["Idempotency-Key"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << headers["Idempotency-Key"];
    // The body is read as it arrived at the gateway, so masking is proved on what was really sent.
    // The placeholder must be there and no group of the card number may remain.
    const auto text = Json::parse(sent["body"].get<std::string>())["text"].get<std::string>();
    EXPECT_NE(text.find(ContextHygiene::placeholder()), std::string::npos) << text;
    EXPECT_EQ(text.find("1111"), std::string::npos) << text;
}

TEST_F(GatewayHttpsTest, BadAnswersEndWithTheirErrorText) {
    const std::string cutText = GatewayStreamError::streamCut().text().resolved();
    struct Case {
        std::string name;
        Json answer;
        std::string expected; // a prefix of the text
    };
    const Case cases[] = {
        {"401",
         {{"status", 401}, {"body", R"({"error":{"code":"authentication_required"}})"}},
         GatewayError::text(GatewayError::Code::authenticationRequired).resolved()},
        {"429 with a retry",
         {{"status", 429}, {"body", R"({"error":{"code":"overloaded","retry_after_seconds":5}})"}},
         GatewayError::text(GatewayError::Code::overloaded).resolved()},
        {"502 with HTML",
         {{"status", 502}, {"contentType", "text/html"}, {"body", "<html>Bad gateway</html>"}},
         httpsInvalidText()},
        {"302 not followed",
         {{"status", 302}, {"headers", {{"Location", "https://gateway.test/elsewhere"}}}},
         httpsInvalidText()},
        {"error body over its limit",
         {{"status", 500},
          {"body", R"({"error":{"code":"overloaded"},"pad":")" + std::string(100 * 1024, 'x') + "\"}"}},
         httpsInvalidText()},
        {"clean end after deltas", {{"body", sseDelta("a") + sseDelta("b")}}, cutText},
        {"end without any event", {{"body", ""}}, cutText},
        {"cut mid-stream", {{"body", sseDelta("a")}, {"end", "cut"}}, cutText},
        {"malformed event data",
         {{"body", sseEvent("operation.text_delta", R"({"delta":7})")}},
         httpsInvalidText()},
        {"event data that is not JSON", {{"body", sseEvent("operation.completed", "{")}}, httpsInvalidText()},
        {"a 2 MiB line",
         {{"body", "data: " + std::string(2 * 1024 * 1024, 'a')}, {"end", "hang"}},
         httpsInvalidText()},
        {"failed event",
         {{"body", sseEvent("operation.failed", R"({"error":{"code":"content_rejected"}})")}},
         GatewayError::text(GatewayError::Code::contentRejected).resolved()},
    };
    // The cases share one gateway, and each replaces the script before its call. Only the
    // beginning of the text is compared, so wording that follows the expected part does not
    // matter.
    for (const auto& c : cases) {
        answer(c.answer);
        start();
        ASSERT_TRUE(waitForOutcome()) << c.name;
        const std::string text = outcomeText();
        EXPECT_TRUE(text.starts_with(c.expected)) << c.name << ": " << text;
    }
    const auto journal = gateway.journal();
    // The journal spans the whole loop. Equal counts also show that no case was sent again, not
    // even the 429 or the 502.
    EXPECT_EQ(journal.size(), std::size(cases)) << "one request each; the redirect was not followed";
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const Json& j) { return j["path"] != httpsQuickActionsPath; }),
              0);
}

TEST_F(GatewayHttpsTest, AHangEndsAtTheTimeLimitOfTheWholeExchange) {
    answer({{"body", sseDelta("a")}, {"end", "hang"}});
    start();
    // An ASSERT inside a helper returns from the helper only. This wrapper stops the test as well,
    // so the next line does not read outcomes[0] from an empty record.
    ASSERT_NO_FATAL_FAILURE(expectEndAtTheTimeLimit(clock));
    // The text is compared with itself; what this adds is the drained clock and the check for a
    // single outcome in recordedOutcomeText.
    EXPECT_EQ(outcomeText(), errorText(outcomes[0].error()).resolved()) << "once";
}

TEST_F(GatewayHttpsTest, CancelSendsNothingWhileTheTokenIsPendingAndEndsOnceMidStream) {
    testing::HeldTokenRefresh held(home());
    held.signIn();
    auto pending = start();
    // Waiting until the refresh has reached the service places the cancel in the gap between start
    // and the token's arrival. The release comes after it, so a token that turns up for a
    // cancelled call must not send the request.
    ASSERT_TRUE(held.waitForRefresh());
    pending->cancel();
    held.release();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomeText(), GatewayStreamError::cancelled().text().resolved());
    EXPECT_TRUE(gateway.journal().empty());

    answer({{"body", sseDelta("a")}, {"end", "hang"}});
    auto call = start();
    // The first delta proves that the answer is under way before the cancel. The second cancel
    // must not produce another outcome.
    ASSERT_TRUE(testing::runMainUntil([&] { return !deltas.empty(); }));
    call->cancel();
    call->cancel();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomeText(), GatewayStreamError::cancelled().text().resolved());
    EXPECT_EQ(gateway.journal().size(), 1u);
}

TEST_F(GatewayHttpsTest, NothingGoesOutWithoutConsentAndTheDialogsAllowSendsIt) {
    (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
    start();
    // Running the clock idle is enough here, with no wait for an outcome: a refusal needs no
    // answer from the network.
    EXPECT_EQ(
        outcomeText(),
        "Ничего не отправлено: передача в сервис Marlet не разрешена. Всё локальное работает как прежде.");
    EXPECT_EQ(logCount("Cloud consent: request to marlet_cloud refused at dispatch - no consent was given"),
              1);

    (void)defaults.set(consentKey(CloudRecipient::marletCloud), true);
    (void)defaults.set(CloudConsent::everythingLocalKey, false);
    start();
    EXPECT_EQ(outcomeText(), CloudConsentError{CloudConsentError::Kind::localOnly}.text().resolved());
    EXPECT_EQ(logCount("Cloud consent: request to marlet_cloud refused at dispatch - everything-local is on"),
              1);
    EXPECT_TRUE(gateway.journal().empty());

    (void)defaults.remove(CloudConsent::everythingLocalKey);
    (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
    // Set up before resolve, because the dialog runs modally inside that call and the click has to
    // come from within it. With the stored choices removed just above, resolve has to ask.
    desktop.application().whenNextModalRuns([&] {
        auto key = desktop.windows().keyWindow();
        ASSERT_NE(key, nullptr);
        click(*platform::ui::Hosting::current().hostOf(*key), "marlet-dialog-allow");
    });
    EXPECT_EQ(CloudConsent::resolve(ScreenCommandRoute::currentCloud, "quick action"),
              CloudConsent::Outcome::send(ScreenCommandRoute::currentCloud));
    // No setting is written between the dialog and this call, so the request passes on the consent
    // that the click stored.
    start();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomeText(), "completed");
    EXPECT_EQ(deltas, (std::vector<std::string>{"Готово", "."}));
    EXPECT_EQ(outcomes[0]->usage, (GatewayUsage{10, 2, 12, 12}));
    EXPECT_EQ(gateway.journal().size(), 1u);
}

} // namespace
} // namespace marlet
