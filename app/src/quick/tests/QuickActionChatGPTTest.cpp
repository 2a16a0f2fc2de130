#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "quick/QuickActionAPIClient.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Quick actions through the person's ChatGPT, end to end: the live routes, the route and the
// stand-in `codex`.
class QuickActionChatGPTTest : public testing::InstalledAppTest {
protected:
    QuickActionChatGPTTest() {
        bundle.writeResource("prompt_text.json", testing::promptCatalogueJson().dump());
        testing::CodexStandIn::allowChatGPT();
    }

    QuickActionAPIClient::Outcome improve() {
        // Filled by the callback while runMainUntil() turns the main loop, so the call and this
        // variable both stay in scope until the wait is over. EXPECT is used since ASSERT needs a
        // function returning void; if nothing arrives, the caller gets an invalid-response error
        // and not an empty optional.
        std::optional<QuickActionAPIClient::Outcome> outcome;
        auto call = QuickActionAPIClient().perform("Привет", QuickActionID::improve,
                                                   ScreenCommandRoute::personalCodex, nullptr,
                                                   [&](auto got) { outcome = std::move(got); });
        EXPECT_TRUE(call);
        EXPECT_TRUE(testing::runMainUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(
            std::unexpected(QuickActionAPIClient::Error(QuickActionAPIError::invalidResponse())));
    }

    testing::CodexStandIn codex{home()};
};

TEST_F(QuickActionChatGPTTest, ALongAnswerArrivesWholeAndEachOutcomeGetsItsLine) {
    const std::string answer = platform::dumpJson({{"text", std::string(20001, 'a')},
                                                   {"output_language", "ru"},
                                                   {"needs_confirmation", false},
                                                   {"warning", ""}});
    codex.script({{"turn", {testing::agentCompleted("m1", answer), testing::turnCompleted()}}});
    auto whole = improve();
    ASSERT_TRUE(whole) << errorDescription(whole.error()).resolved();
    EXPECT_EQ(whole->text.size(), 20001u);

    // An empty result object in reply "2" is taken as not being signed in, so the request fails
    // before any answer.
    codex.script({{"replies", {{"2", {{"result", Json::object()}}}}}});
    auto refused = improve();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), QuickActionAPIClient::Error(AIError(CodexBridgeError::notSignedIn())));
    // Both calls are logged, in order: the success with the length of the text and not the text
    // itself, the failure with the resolved error message.
    EXPECT_EQ(logLinesStarting("Quick Actions API"),
              (std::vector<std::string>{
                  "Quick Actions API via ChatGPT: improve, 0 ms, 20001 chars",
                  "Quick Actions API via ChatGPT: improve failed after 0 ms - " +
                      CodexBridgeError::notSignedIn().text().resolved(),
              }));
}

} // namespace
} // namespace marlet
