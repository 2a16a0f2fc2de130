#include "tests/support/ChildProgram.hpp"
#include "tests/support/GatewayStandIn.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>

namespace marlet::testing {
namespace {

using Termination = platform::Process::Termination;

const httplib::Headers signedHeaders = {
    {"Authorization", "Bearer token-1"},
    {"apikey", "marlet_pub_key_0123456789"},
    {"Idempotency-Key", "0f5e3d2c-1b0a-4987-8654-3210fedcba98"},
    {"Accept", "text/event-stream"},
    {"x-region", "eu-west-1"},
};

class AIGatewayServerTest : public PlatformTest {
protected:
    TempFolder folder{"ai-gateway"};
    GatewayStandIn gateway{AI_GATEWAY_STANDIN_PATH, folder.path() / "gateway"};

    httplib::Result post(const std::string& path, const std::string& body,
                         httplib::Headers headers = signedHeaders) {
        httplib::SSLClient client("127.0.0.1", gateway.port());
        client.enable_server_certificate_verification(false);
        client.set_read_timeout(30);
        return client.Post(path.c_str(), headers, body, "application/json");
    }
};

TEST_F(AIGatewayServerTest, RefusesABadCommandLineOrCertificate) {
    const auto cert = folder.write("cert.pem", gateway.certificate().certificatePem).string();
    const auto key = folder.write("key.pem", gateway.certificate().privateKeyPem).string();
    const auto notPem = folder.write("bad.pem", "not a certificate").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--cert", cert, "--key", key}, 2},
        {{"--port", "0", "--cert", cert}, 2},
        {{"--port", "0", "--key", key}, 2},
        {{"--port", "65536", "--cert", cert, "--key", key}, 2},
        {{"--port", "-1", "--cert", cert, "--key", key}, 2},
        {{"--port", "8x", "--cert", cert, "--key", key}, 2},
        {{"--port", "0", "--port", "0", "--cert", cert, "--key", key}, 2},
        {{"--port", "0", "--cert", cert, "--key", key, "--other", "1"}, 2},
        {{"--port", "0", "--cert", cert, "--key", key, "--script"}, 2},
        {{"--port", "0", "--cert", notPem, "--key", key}, 3},
        {{"--port", "0", "--cert", cert, "--key", notPem}, 3},
        {{"--port", std::to_string(gateway.port()), "--cert", cert, "--key", key}, 4},
    };
    int run = 0;
    for (const auto& c : cases) {
        ChildProgram program(AI_GATEWAY_STANDIN_PATH, c.arguments, {}, folder.path() / std::to_string(++run));
        // Bounded, so that a program that serves after all fails the case rather than the run.
        EXPECT_EQ(program.process()->waitUntilExit(60), (Termination{Termination::Reason::exit, c.status}))
            << c.arguments.size() << " arguments: " << program.standardError();
    }
}

TEST_F(AIGatewayServerTest, JournalsEveryRequestAndAnswersOnlyValidOnesAsScripted) {
    ASSERT_GT(gateway.port(), 0) << gateway.program().standardError();
    gateway.script({{"answers",
                     {{{"status", 429}, {"body", R"({"error":{"code":"overloaded"}})"}},
                      {{"status", 503}, {"body", "second"}, {"contentType", "text/plain"}}}}});
    const auto refused = post("/functions/v1/ai/v1/operations/quick-replies", R"(["not","an","object"])");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->body, R"({"error":{"code":"validation_failed"}})");
    auto unsigned_ = signedHeaders;
    unsigned_.erase("Authorization");
    EXPECT_EQ(post("/functions/v1/ai/v1/operations/meeting-notes", "{}", unsigned_)->status, 400);
    EXPECT_EQ(post("/functions/v1/ai/v1/operations/translate", "{}")->status, 404);
    const auto answered = post("/functions/v1/ai/v1/operations/quick-actions", R"({"action":"improve"})");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 429) << "the first valid request gets the first answer";
    EXPECT_EQ(answered->body, R"({"error":{"code":"overloaded"}})");
    for (int later = 0; later < 2; ++later) {
        const auto next = post("/v1/operations/quick-actions", "{}");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 503) << "the last answer once they run out";
        EXPECT_EQ(next->body, "second");
    }

    const auto journal = gateway.journal();
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[0]["body"], R"(["not","an","object"])");
    EXPECT_EQ(journal[1]["headers"].count("Authorization"), 0u);
    EXPECT_EQ(journal[2]["path"], "/functions/v1/ai/v1/operations/translate");
    EXPECT_EQ(journal[3]["method"], "POST");
    EXPECT_EQ(journal[3]["path"], "/functions/v1/ai/v1/operations/quick-actions");
    EXPECT_EQ(journal[3]["headers"]["Authorization"], "Bearer token-1");
    EXPECT_EQ(journal[3]["headers"]["x-region"], "eu-west-1");
    EXPECT_EQ(journal[3]["headers"].count("REMOTE_ADDR"), 0u);
    EXPECT_EQ(journal[3]["body"], R"({"action":"improve"})");

    gateway.program().process()->terminate();
    EXPECT_EQ(gateway.program().waitForExit(), (Termination{Termination::Reason::exit, 0}));
}

TEST_F(AIGatewayServerTest, ARequestBodyPastItsLimitIsRefusedUnread) {
    ASSERT_GT(gateway.port(), 0) << gateway.program().standardError();
    const auto refused = post("/v1/operations/meeting-notes", std::string(16 * 1024 * 1024 + 1, ' '));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(post("/v1/operations/meeting-notes", std::string(16 * 1024 * 1024 - 2, ' ') + "{}")->status,
              200);
    EXPECT_EQ(gateway.journal().size(), 1u);
}

TEST_F(AIGatewayServerTest, AnUnusableScriptIsToldInTheAnswer) {
    ASSERT_GT(gateway.port(), 0) << gateway.program().standardError();
    folder.write("gateway/script.json", R"({"answers": [{"end": "never"}]})");
    const auto answered = post("/v1/operations/quick-actions", "{}");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 500);
    EXPECT_NE(answered->body.find("\"end\" is not one of"), std::string::npos);
    EXPECT_NE(gateway.program().standardError().find("script unusable: \"end\" is not one of"),
              std::string::npos);
}

TEST_F(AIGatewayServerTest, TheLastPieceWaitsForItsFile) {
    ASSERT_GT(gateway.port(), 0) << gateway.program().standardError();
    const auto gate = folder.path() / "go";
    gateway.script({{"answers", {{{"body", "first|last"}, {"splitAt", {6}}, {"lastPieceAfter", gate.string()}}}}});
    auto answered = std::async(std::launch::async, [&] { return post("/v1/operations/quick-replies", "{}"); });
    ASSERT_TRUE(runMainUntil([&] { return gateway.journal().size() == 1; }));
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "held back";
    folder.write("go", "");
    const auto result = answered.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "first|last");
}

} // namespace
} // namespace marlet::testing
