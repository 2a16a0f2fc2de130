/*
 * Drives the ChatGPT route from request to outcome against a scripted Codex process that records
 * what it was started with and sent. The fixture installs a prompt catalogue and grants consent, a
 * test scripts the replies, and the helpers start a call and wait for its single completion on the
 * main queue. The recorded journal then shows what left the app, or that nothing was started. The
 * tests also fix when a completion arrives: refused consent completes inside the call, while the
 * other refusals are scheduled for later. Log lines are searched so that neither request nor
 * answer text ends up in them.
 */
#include "ai/ChatGPTRoute.hpp"

#include "ai/CodexTurn.hpp"
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/ReadPayload.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using testing::agentCompleted;
using testing::agentDelta;
using testing::agentStarted;
using testing::codexLine;
using testing::turnCompleted;

// Must be masked before the request leaves the app; the tests look for its first digits in the
// outgoing message and in the log.
const std::string routeCard = "4111 1111 1111 1111";

class ChatGPTRouteTest : public testing::InstalledAppTest {
protected:
    // Both are needed before a call can reach the process: without the catalogue each operation
    // fails, and without consent the call is refused at once.
    ChatGPTRouteTest() {
        bundle.writeResource("prompt_text.json", testing::promptCatalogueJson().dump());
        testing::CodexStandIn::allowChatGPT();
    }

    // Held by shared pointer because the callbacks can fire after the helper that made them has
    // returned.
    struct Run {
        std::shared_ptr<AICall> call;
        std::optional<ChatGPTRoute::Outcome> outcome;
        bool returned = false;
        bool completedBeforeReturn = false;
        std::vector<std::string> partials;
    };

    // Starts a call and returns at once. Without partials the route receives an empty callback.
    std::shared_ptr<Run> perform(AIOperation operation, const Json& body, bool partials = true) {
        auto run = std::make_shared<Run>();
        ChatGPTRoute::OnDelta onDelta;
        if (partials) {
            onDelta = [run](const std::string& text) { run->partials.push_back(text); };
        }
        run->call = ChatGPTRoute::perform(
            operation, testing::readPayload(body), platform::DispatchQueue::main(), onDelta,
            [run](ChatGPTRoute::Outcome outcome) {
                // Runs before the outcome is stored, so a second completion fails here instead of
                // silently replacing the first.
                EXPECT_FALSE(run->outcome) << "one completion";
                // The flag is still false while perform is on the stack, which is how a
                // synchronous completion is recognised.
                run->completedBeforeReturn = !run->returned;
                run->outcome = std::move(outcome);
            },
            55);
        run->returned = true;
        return run;
    }
    // After the outcome arrives the clock is drained too, so that a late second completion would
    // still reach the check in the callback. If none arrives, the substitute error avoids reading
    // an empty optional.
    ChatGPTRoute::Outcome finish(const std::shared_ptr<Run>& run) {
        EXPECT_TRUE(testing::runMainUntil([&] { return run->outcome.has_value(); }));
        clock.runUntilIdle();
        return run->outcome.value_or(std::unexpected(AIError(CodexBridgeError::invalidResponse())));
    }
    // The default language is in upper case on purpose of the result: it must come back as "en",
    // showing that the answer passed through the shaper.
    static std::string quickAnswer(const std::string& text, const std::string& language = "EN") {
        return platform::dumpJson(
            {{"text", text}, {"output_language", language}, {"needs_confirmation", false}, {"warning", ""}});
    }
    static Json improve(const std::string& text) {
        return {{"action", "improve"}, {"input", {{"text", text}}}, {"response_mode", "stream"}};
    }
    // No log line may carry what was sent or answered.
    void expectLogHolds(std::initializer_list<std::string_view> secrets) {
        for (const auto& line : logLines()) {
            for (auto secret : secrets) {
                EXPECT_FALSE(line.contains(secret)) << line;
            }
        }
    }

    testing::CodexStandIn codex{home()};
};

TEST_F(ChatGPTRouteTest, AQuickActionGoesOutMaskedReadOnlyAndComesBackShaped) {
    // Planted in the app's own environment to show below that the child process does not inherit
    // it.
    platform::Environment::current().set("MARLET_PLANTED", "x");
    const std::string answer = quickAnswer("  Better text \n");
    const Json servers = {{"docs", Json::object()}, {"files", Json::object()}};
    const Json config = {{"result", {{"config", {{"mcp_servers", servers}}}}}};
    // Replies are keyed by request id, so the message with id 5 is answered with a configuration
    // naming two MCP servers. The scripted stderr text is there to be searched for in the log
    // afterwards.
    codex.script({{"replies", {{"5", config}}},
                  {"stderrAtStart", {"codex: the stderr excerpt\n"}},
                  {"turn",
                   {agentStarted("m1"), agentDelta("m1", R"({"text":"Bet)"), agentCompleted("m1", answer),
                    turnCompleted()}}});
    auto run = perform(AIOperation::quickAction, improve("Pay with " + routeCard + " today"));
    ASSERT_TRUE(run->call);
    const auto outcome = finish(run);
    ASSERT_TRUE(outcome) << errorText(outcome.error()).resolved();
    EXPECT_EQ((*outcome)["text"], "Better text");
    EXPECT_EQ((*outcome)["output_language"], "en");
    EXPECT_TRUE(run->partials.empty()) << "a quick action shows no partial text";
    EXPECT_FALSE(run->completedBeforeReturn);

    const auto start = codex.events("start").at(0);
    EXPECT_EQ(start["arguments"].size(), 33u);
    EXPECT_TRUE(std::ranges::find(start["variables"], Json("MARLET_PLANTED")) == start["variables"].end());
    EXPECT_TRUE(std::ranges::find(start["variables"], Json("MARLET_CODEX_EXECUTABLE")) ==
                start["variables"].end());
    const auto received = codex.received();
    ASSERT_EQ(received.size(), 6u);
    std::vector<std::int64_t> ids;
    for (const auto& line : received) {
        // Each message must already be in the form our own serialiser produces, so parsing and
        // dumping it changes nothing.
        EXPECT_EQ(platform::dumpJson(Json::parse(line)), line);
        // A message without an id is recorded as 0, which is the second entry in the list below.
        ids.push_back(Json::parse(line).value("id", std::int64_t{0}));
    }
    // The configuration is requested with id 5 before the thread starts with id 3, because the
    // thread's settings must name each configured server in order to disable it. Entries 4 and 5
    // are therefore the thread and turn requests.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 0, 2, 5, 3, 4}));
    const auto thread = Json::parse(received[4])["params"];
    EXPECT_EQ(thread["config"]["mcp_servers"],
              (Json{{"docs", {{"enabled", false}}}, {"files", {{"enabled", false}}}}));
    // Built from text that is already masked, so the comparisons below hold only if masking
    // happens before the prompt is assembled.
    const auto plan = AIPromptPlan::make(AIOperation::quickAction, improve("Pay with [скрыто] today"),
                                         *AIPromptText::decode(testing::promptCatalogueJson()));
    ASSERT_TRUE(plan);
    EXPECT_EQ(
        thread["developerInstructions"],
        "You are the language model inside Marlet, run through the user's own ChatGPT.\n"
        "Never run shell commands, execute code, read files, use MCP tools, automate a browser, log in,\n"
        "or contact anyone. Do not use any tools or network access.\n"
        "Return one final JSON object that matches the supplied schema. Do not wrap it in Markdown.\n\n" +
            plan->instructions);
    const auto turnStart = Json::parse(received[5])["params"];
    EXPECT_EQ(turnStart["input"][0]["text"], plan->input);
    EXPECT_FALSE(received[5].contains("4111"));
    EXPECT_EQ(turnStart["effort"], plan->reasoningEffort);
    // The working directory as it was when the thread started: accessible to its owner alone, and
    // removed by the time the call has finished.
    const auto cwd = codex.events("thread/start").at(0);
    EXPECT_EQ(cwd["mode"], 0700);
    EXPECT_FALSE(platform::Files::exists(cwd["cwd"].get<std::string>()));
    expectLogHolds({"4111", "Better text", "stderr excerpt", "Pay with"});
}

// The reply is picked out of JSON that is still incomplete. Each partial is the whole text so far,
// not the added piece: "Прив", then "Привет, ", then "Привет, мир". The last delta also closes the
// string and begins another field, none of which may show, and the completed message adds no
// fourth partial.
TEST_F(ChatGPTRouteTest, AQuickReplyShowsItsTextWhileItIsWrittenThenEndsOnce) {
    const std::string reply =
        R"({"output_language":"ru","reply":"Привет, мир","needs_confirmation":false,"warning":"","action_title":"Ответ"})";
    codex.script({{"turn",
                   {agentStarted("m1"), agentDelta("m1", R"({"output_language":"ru","reply":"Прив)"),
                    agentDelta("m1", R"(ет, )"), agentDelta("m1", R"(мир","needs_confirmation":false})"),
                    agentCompleted("m1", reply), turnCompleted()}}});
    const Json body = {{"mode", "reply"},
                       {"context", {{"text", "как дела?"}, {"source", "selection"}}},
                       {"intent", "ответь"},
                       {"style",
                        {{"medium", "auto"},
                         {"tone", "auto"},
                         {"length", "match_context"},
                         {"signature", ""},
                         {"custom_rule", ""}}}};
    auto run = perform(AIOperation::quickReply, body);
    const auto outcome = finish(run);
    ASSERT_TRUE(outcome) << errorText(outcome.error()).resolved();
    EXPECT_EQ((*outcome)["reply"], "Привет, мир");
    EXPECT_EQ(run->partials, (std::vector<std::string>{"Прив", "Привет, ", "Привет, мир"}));
    EXPECT_EQ(logLinesStarting("Codex reply stream:").size(), 1u);
    expectLogHolds({"Привет", "как дела"});
}

TEST_F(ChatGPTRouteTest, TheRoutesOwnRefusalsComeLaterAndStartNothing) {
    // The body lacks its action, so no prompt can be assembled and the call ends without a handle.
    auto noAction = perform(AIOperation::quickAction, {{"input", {{"text", "x"}}}});
    EXPECT_FALSE(noAction->call);
    EXPECT_FALSE(noAction->outcome) << "scheduled, not called at once";
    EXPECT_EQ(finish(noAction), ChatGPTRoute::Outcome(std::unexpected(AIError(
                                    ChatGPTRoute::Failure{ChatGPTRoute::Failure::Kind::invalidRequest}))));
    // The user sees the same text as for an invalid response; the actual reason is only in the
    // log.
    EXPECT_EQ(errorText(noAction->outcome->error()), CodexBridgeError::invalidResponse().text());
    // The log line names the operation and the offending field but not the request's content.
    const std::string notAssembled =
        "ChatGPT route: quick_action request not assembled - " +
        AIPromptPlanError{AIPromptPlanError::Kind::invalidBody, "action"}.description();
    EXPECT_EQ(logLinesStarting("ChatGPT route:"), std::vector<std::string>{notAssembled});
    EXPECT_TRUE(codex.journal().empty());

    // One letter over 80000, in otherwise valid JSON, so the refusal comes from the shaper after a
    // complete turn and not from the process.
    codex.script({{"turn", {agentCompleted("m1", quickAnswer(std::string(80001, 'a'))), turnCompleted()}}});
    auto tooLong = perform(AIOperation::quickAction, improve("x"));
    EXPECT_EQ(finish(tooLong),
              ChatGPTRoute::Outcome(std::unexpected(AIError(CodexBridgeError::invalidResponse()))));
    EXPECT_EQ(logLinesStarting("ChatGPT route:").back(),
              "ChatGPT route: quick_action answer refused - output_limit_exceeded");
}

// Withdraws the consent the fixture granted. This refusal arrives before perform returns, so a
// caller must be ready for its completion to run while it is still making the call.
TEST_F(ChatGPTRouteTest, RefusedConsentCompletesBeforePerformReturns) {
    (void)platform::Defaults::standard().set(consentKey(CloudRecipient::openAIChatGPT), false);
    auto run = perform(AIOperation::quickAction, improve("x"));
    EXPECT_FALSE(run->call);
    ASSERT_TRUE(run->outcome);
    EXPECT_TRUE(run->completedBeforeReturn);
    EXPECT_TRUE(std::holds_alternative<CloudConsentError>(run->outcome->error()));
    EXPECT_TRUE(codex.journal().empty());
}

// Leaves out the prompt catalogue that the other fixture writes, while consent is still granted in
// the test itself.
class ChatGPTRouteWithoutPromptsTest : public testing::AppTest {};

TEST_F(ChatGPTRouteWithoutPromptsTest, EveryOperationFailsLaterAndStartsNothing) {
    testing::CodexStandIn codex{home()};
    testing::CodexStandIn::allowChatGPT();
    // The empty bodies would be invalid as well, but the missing catalogue is what gets reported,
    // for all three operations.
    for (auto operation : {AIOperation::quickAction, AIOperation::quickReply, AIOperation::meetingNotes}) {
        std::optional<ChatGPTRoute::Outcome> outcome;
        auto call = ChatGPTRoute::perform(
            operation, testing::readPayload(Json::object()), platform::DispatchQueue::main(), nullptr,
            [&](ChatGPTRoute::Outcome got) { outcome = std::move(got); }, 55);
        EXPECT_FALSE(call);
        EXPECT_FALSE(outcome);
        // Must run within the same pass of the loop, because the callback writes to a local
        // variable by reference.
        clock.runUntilIdle();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(errorText(outcome->error()).resolved(),
                  "Эта копия Marlet повреждена. Установите Marlet заново.");
    }
    EXPECT_TRUE(codex.journal().empty());
}

} // namespace
} // namespace marlet
