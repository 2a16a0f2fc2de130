#include "polish/PolishCorrectorClient.hpp"

#include "accessibility/ComposeStage.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishLatency.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The client against a server on the fixed port, as one started by hand answers.
class PolishCorrectorClientTest : public testing::InstalledAppTest {
protected:
    PolishCorrectorClientTest() {
        platform::Environment::current().set(std::string(CorrectorManager::fixedPortVariable),
                                             std::to_string(server.port()));
        PolishLatency::reset();
    }
    ~PolishCorrectorClientTest() override { PolishLatency::reset(); }

    // The answer the completion got, after it ran on the main queue.
    std::optional<std::string> request(const std::string& text) {
        bool done = false;
        std::optional<std::string> answer;
        PolishCorrectorClient::requestCorrection(text, [&](std::optional<std::string> corrected) {
            EXPECT_TRUE(platform::DispatchQueue::main().isCurrent());
            answer = std::move(corrected);
            done = true;
        });
        EXPECT_TRUE(testing::runMainUntil([&] { return done; }));
        return answer;
    }

    testing::LoopbackServer server;
};

TEST_F(PolishCorrectorClientTest, TheTextGoesAsTheBodyAndOnlyAStatus200AnswerCounts) {
    const std::string text = "привет\nкак дела  ";
    struct Case {
        int status;
        std::string body;
        std::optional<std::string> answer;
    };
    for (const Case& c : std::vector<Case>{
             {200, "привет,\nкак дела  ", "привет,\nкак дела  "},
             {500, "привет, как дела", std::nullopt},
             {404, "привет, как дела", std::nullopt},
             {200, std::string("\xff\xfe", 2), std::nullopt},
         }) {
        server.reply("POST", "/correct", {c.status, c.body});
        EXPECT_EQ(request(text), c.answer) << c.status << " " << c.body;
    }
    ASSERT_EQ(server.requests().size(), 4u);
    const auto sent = server.requests().front();
    EXPECT_EQ(sent.body, text) << "byte for byte, nothing added or trimmed";
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/correct");
    EXPECT_TRUE(CorrectorManager::shared().hasAnswered());
}

TEST_F(PolishCorrectorClientTest, NothingIsSentWhereTheListenerIsNotThisUsers) {
    server.reply("POST", "/correct", {200, "привет, мир"});
    CorrectorManager::shared().setListenerLookupForTesting([](int asked) {
        return std::vector<platform::TcpListeners::Listener>{{"127.0.0.1", asked, ::getuid() + 1, 1}};
    });
    EXPECT_EQ(request("привет мир"), std::nullopt);
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(logLinesStarting("corrector: nothing is sent"),
                ElementsAre("corrector: nothing is sent to port " + std::to_string(server.port()) +
                            " (MARLET_CORRECTOR_PORT): its listener is not this user's"));
}

TEST_F(PolishCorrectorClientTest, ASlowAnswerIsLoggedWithItsSize) {
    auto stream = server.stream("POST", "/correct", 200, "text/plain");
    bool done = false;
    PolishCorrectorClient::requestCorrection("раз два", [&](std::optional<std::string> corrected) {
        EXPECT_EQ(corrected, "раз, два");
        done = true;
    });
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(0.125);
    stream->send("раз, два");
    stream->finish();
    ASSERT_TRUE(testing::runMainUntil([&] { return done; }));
    EXPECT_THAT(logLinesStarting("polish/corrector:"), ElementsAre("polish/corrector: answer 125 ms for 7 chars"));
    ASSERT_EQ(PolishLatency::samples().size(), 1u);
    EXPECT_EQ(PolishLatency::samples().front().chars, 7);
    EXPECT_DOUBLE_EQ(PolishLatency::samples().front().ms, 125);
}

TEST_F(PolishCorrectorClientTest, AComposeStagesCorrectorAnswersOnTheMainQueueAfterItsDelay) {
    auto stage = std::make_shared<ComposeStage>(std::string("com.apple.keylayout.US"));
    stage->corrector = [](const std::string& text) { return std::optional<std::string>(text + "!"); };
    stage->correctorDelay = 0.2;
    ComposeStage::setCurrent(stage);
    std::optional<std::string> answer;
    PolishCorrectorClient::askCorrector("тест", [&](std::optional<std::string> corrected) {
        EXPECT_TRUE(platform::DispatchQueue::main().isCurrent());
        answer = std::move(corrected);
    });
    clock.advance(0.19);
    EXPECT_EQ(answer, std::nullopt);
    clock.advance(0.01);
    EXPECT_EQ(answer, "тест!");
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(PolishLatency::samples(), IsEmpty());
    ComposeStage::setCurrent(nullptr);
}

} // namespace
} // namespace marlet
