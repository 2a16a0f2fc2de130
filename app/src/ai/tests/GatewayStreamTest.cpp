/*
 * Drives GatewayStream at two levels. GatewayStreamTest opens a stream on a ready-made request to
 * a loopback server and controls the bytes of the answer, and GatewayStartTest goes through
 * GatewayStream::start, where consent and the token are settled before anything is sent. Both
 * collect deltas and outcomes in the same GatewayCallRecord. Callbacks arrive through the main
 * queue, so a test has to pump it with runMainUntil or the clock before it looks at the record.
 * Each call is expected to end in one outcome, whatever still arrives afterwards.
 */
#include "ai/GatewayStream.hpp"

#include "ai/AIProvider.hpp"
#include "ai/tests/GatewayCallRecord.hpp"
#include "ai/tests/HeldTokenRefresh.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ReadPayload.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

const std::string operationPath = "/v1/operations/quick-actions";

class GatewayStreamTest : public testing::AppTest, protected testing::GatewayCallRecord {
protected:
    std::unique_ptr<testing::LoopbackServer> server = std::make_unique<testing::LoopbackServer>();

    // Builds the request with fixed token, key and idempotency values and skips the checks that
    // start makes. The script for the path is set on the server before or right after this call. A
    // caller may drop the returned pointer: several tests do, and their outcome still arrives.
    std::shared_ptr<GatewayStream> open(double timeout = 30) {
        auto request =
            AIProvider::gatewayURLRequest(server->url(operationPath), "token", "key", "idem", timeout);
        request.body = R"({"action":"improve"})";
        return GatewayStream::create(request, platform::DispatchQueue::main(), onDelta(), completion(),
                                     timeout);
    }
    // Does not drain the clock itself, so a test that wants to catch a late second outcome calls
    // clock.runUntilIdle() first.
    std::string outcomeText() const { return recordedOutcomeText(); }
};

TEST_F(GatewayStreamTest, DeltasArriveWholeInOrderThenOneCompletion) {
    auto stream = server->stream("POST", operationPath);
    auto call = open();
    stream->send("event: operation.started\r\ndata: {}\r\n\r\n");
    // Ends in 0xD0, the first of the two bytes of "и"; the next send begins with the second, 0xB8.
    // The delta "При" is whole only if bytes are kept until the line is complete.
    stream->send("event: operation.text_delta\r\ndata: {\"delta\":\"Пр\xd0");
    // Stops after the CR, and its LF opens the next piece. Read as two line ends, they would put
    // an empty line after the event name, and the data for "вет" would arrive without its event.
    stream->send("\xb8\"}\r\n\r\nevent: operation.text_delta\r");
    stream->send(
        "\ndata: {\"delta\":\"вет\"}\r\n\r\nevent: operation.text_delta\ndata: {\"delta\":\"!\"}\n\n");
    // The late delta travels in the same piece as the completion, so the reader itself has to stop
    // there. The one sent after the wait covers bytes that come once the outcome has been
    // delivered.
    stream->send(
        "event: operation.completed\ndata: {\"status\":\"succeeded\",\"result\":{\"text\":\"Привет!\"},"
        "\"usage\":{\"input_tokens\":3,\"output_tokens\":4,\"total_tokens\":7,\"accounted_tokens\":7}}\n\n"
        "event: operation.text_delta\ndata: {\"delta\":\"late\"}\n\n");
    ASSERT_TRUE(waitForOutcome());
    stream->send("event: operation.text_delta\ndata: {\"delta\":\"later\"}\n\n");
    clock.runUntilIdle();
    EXPECT_EQ(deltas, (std::vector<std::string>{"При", "вет", "!"}));
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->result, (platform::Json{{"text", "Привет!"}}));
    EXPECT_EQ(outcomes[0]->usage, (GatewayUsage{3, 4, 7, 7}));
    // Four entries: three deltas and the completion.
    EXPECT_EQ(onMain, std::vector<bool>(4, true));
}

TEST_F(GatewayStreamTest, ErrorAnswersAndBrokenStreamsEndWithTheirError) {
    const std::string invalid = GatewayStreamError::invalidResponse().text().resolved();
    struct Case {
        std::string name;
        std::function<void(testing::LoopbackServer&)> script;
        std::string expected;
    };
    const Case cases[] = {
        {"401 with an error body",
         [](auto& s) {
             s.reply("POST", operationPath,
                     {401, R"({"error":{"code":"authentication_required"}})", "application/json"});
         },
         GatewayError::text(GatewayError::Code::authenticationRequired).resolved()},
        {"502 with HTML",
         [](auto& s) {
             s.reply("POST", operationPath, {502, "<html>bad</html>", "text/html"});
         },
         invalid},
        {"302 is not followed",
         [](auto& s) {
             s.reply("POST", operationPath, {302, "", "text/plain", {{"Location", "/elsewhere"}}});
             s.reply("POST", "/elsewhere",
                     {200, "event: operation.completed\ndata: {}\n\n", "text/event-stream"});
         },
         invalid},
        {"error body over its limit",
         [](auto& s) {
             // The body is well-formed and names a known code, so reading it in full would give
             // the overloaded text. The 100 KiB of padding takes it over the limit, and the answer
             // counts as invalid instead.
             s.reply("POST", operationPath,
                     {500, R"({"error":{"code":"overloaded"},"pad":")" + std::string(100 * 1024, 'x') + "\"}",
                      "application/json"});
         },
         invalid},
        {"clean end after deltas",
         [](auto& s) {
             auto stream = s.stream("POST", operationPath);
             stream->sendEvent("operation.text_delta", R"({"delta":"a"})");
             stream->finish();
         },
         GatewayStreamError::streamCut().text().resolved()},
        {"malformed event data",
         [](auto& s) {
             auto stream = s.stream("POST", operationPath);
             // The delta is a number where a string is required. The expected text is that of an
             // invalid response, which keeps this apart from a stream that was merely cut.
             stream->sendEvent("operation.text_delta", R"({"delta":1})");
         },
         invalid},
        {"failed event",
         [](auto& s) {
             auto stream = s.stream("POST", operationPath);
             stream->sendEvent("operation.failed", R"({"error":{"code":"content_rejected"}})");
         },
         GatewayError::text(GatewayError::Code::contentRejected).resolved()},
        {"cancelled event",
         [](auto& s) {
             auto stream = s.stream("POST", operationPath);
             // A cancellation reported by the gateway reads the same to the user as one made by
             // the caller.
             stream->sendEvent("operation.cancelled", R"({"status":"cancelled"})");
         },
         GatewayStreamError::cancelled().text().resolved()},
        {"a 2 MiB line",
         [](auto& s) {
             auto stream = s.stream("POST", operationPath);
             // No line end ever comes, so the line cannot be completed and its length alone has to
             // end the call. Without a limit the buffer would keep growing.
             stream->send("data: " + std::string(2 * 1024 * 1024, 'a'));
         },
         invalid},
    };
    for (const auto& c : cases) {
        // A new server for each case leaves no reply or open stream from the one before. The
        // record is emptied too, because open, unlike the start of an https test, does not do it.
        server = std::make_unique<testing::LoopbackServer>();
        clearRecord();
        c.script(*server);
        open();
        ASSERT_TRUE(waitForOutcome()) << c.name;
        clock.runUntilIdle();
        EXPECT_EQ(outcomeText(), c.expected) << c.name;
    }
}

TEST_F(GatewayStreamTest, AHangEndsAtTheTimeLimitOfTheWholeExchange) {
    auto stream = server->stream("POST", operationPath);
    open(30);
    stream->sendEvent("operation.text_delta", R"({"delta":"a"})");
    // The helper moves the clock by 29 s, expects silence, then by 2 s more: 31 s is past the
    // limit of 30. The delta received earlier must not restart the count.
    ASSERT_NO_FATAL_FAILURE(expectEndAtTheTimeLimit(clock));
}

TEST_F(GatewayStreamTest, CancelMidStreamEndsOnceWithCancelled) {
    auto stream = server->stream("POST", operationPath);
    auto call = open();
    stream->sendEvent("operation.text_delta", R"({"delta":"a"})");
    ASSERT_TRUE(testing::runMainUntil([&] { return !deltas.empty(); }));
    call->cancel();
    call->cancel();
    ASSERT_TRUE(waitForOutcome());
    // A completion that arrives after the cancel must neither replace the outcome nor add a second
    // one.
    stream->sendEvent("operation.completed", R"({"status":"succeeded","result":{}})");
    clock.runUntilIdle();
    EXPECT_EQ(outcomeText(), GatewayStreamError::cancelled().text().resolved());
}

// Puts a gateway address and a key with the required prefix into the environment, but gives no
// consent and signs nobody in. Each test adds what it needs, so the plain fixture is the refused
// case.
class GatewayStartTest : public GatewayStreamTest {
protected:
    void SetUp() override {
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY",
                                             std::string(MarletSupabaseConfiguration::publishableKeyPrefix) +
                                                 "0123456789");
    }
    std::shared_ptr<AICall> start() {
        return GatewayStream::start("v1/operations/quick-actions",
                                    testing::readPayload({{"action", "improve"}}), onDelta(), completion(),
                                    30);
    }
};

TEST_F(GatewayStartTest, ARefusedRequestIsToldOnTheMainQueueAfterStartReturns) {
    // The returned call is used at once, so start has to hand back a usable object even when it
    // refuses. The refusal waits on the main queue until the clock runs, which lets a caller store
    // the call before its completion fires.
    start()->cancel();
    EXPECT_TRUE(outcomes.empty()) << "never before start returns";
    clock.runUntilIdle();
    EXPECT_EQ(
        outcomeText(),
        "Ничего не отправлено: передача в сервис Marlet не разрешена. Всё локальное работает как прежде.")
        << "a refusal goes through even after a cancel";
}

TEST_F(GatewayStartTest, CancelWhileTheTokenIsPendingSendsNothing) {
    (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
    testing::HeldTokenRefresh held(home());
    held.signIn();
    auto call = start();
    // Consent is already stored, so the refresh is the only thing holding the request back.
    // Cancelling before the release fixes the order; the other way round, the request might
    // already be on its way.
    ASSERT_TRUE(held.waitForRefresh());
    call->cancel();
    held.release();
    ASSERT_TRUE(waitForOutcome());
    clock.runUntilIdle();
    EXPECT_EQ(outcomeText(), GatewayStreamError::cancelled().text().resolved())
        << "the request would have gone out and failed";
}

} // namespace
} // namespace marlet
