#include "ai/CodexAppServerClient.hpp"
#include "ai/CodexAppServerSession.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using testing::agentCompleted;
using testing::agentDelta;
using testing::agentStarted;
using testing::codexLine;
using testing::turnCompleted;

// The shortest successful turn: one finished message and the end of the turn, joined so that both
// can go out in a single write.
const std::string codexAnswered = agentCompleted("m1", "the answer") + turnCompleted();

// The two texts are looked for again in the requests that the child receives: the first as the
// thread's developer instructions, the second as the turn's input.
CodexTurn plainTurn() {
    return CodexTurn{"developer text", "the prompt", std::nullopt, "low", false};
}

AIError bridgeError(CodexBridgeError error) {
    return AIError(std::move(error));
}

// Gone, or ended and waiting to be reaped.
bool hasEnded(pid_t pid) {
    // The kernel's status file shows a process that has ended but has not been reaped as state Z.
    // Signalling the pid would not tell the two apart, since a zombie still accepts signals.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("State:")) {
            return line.contains("Z");
        }
    }
    // Reached when the file cannot be opened, as for a process already reaped: the loop then reads
    // no line at all.
    return true;
}

class CodexAppServerTest : public testing::AppTest {
protected:
    // A turn is refused before it starts unless consent for ChatGPT is stored, so it is given for
    // every test here. The test about missing consent takes it back.
    CodexAppServerTest() { testing::CodexStandIn::allowChatGPT(); }

    // The callbacks hold this by shared pointer, so a late partial or answer still has somewhere
    // to go after the test has let go of its own copy. An empty task means that the turn was
    // refused at once.
    struct Run {
        std::shared_ptr<CodexAppServerTask> task;
        std::optional<CodexAppServerClient::Answer> answer;
        std::vector<std::string> partials;
    };

    std::shared_ptr<Run> start(CodexTurn turn = plainTurn(), bool partials = false, double timeout = 55) {
        auto run = std::make_shared<Run>();
        CodexAppServerClient::OnPartial onPartial;
        // Without partials the callback stays empty, so the client is also exercised with nobody
        // listening to the stream.
        if (partials) {
            onPartial = [run](const std::string& text) { run->partials.push_back(text); };
        }
        // Partials and answers come through the main queue, so nothing arrives while a test is
        // merely running its own lines. It has to run the main loop, as finish does.
        run->task = CodexAppServerClient::shared().run(
            std::move(turn), platform::DispatchQueue::main(), onPartial,
            [run](CodexAppServerClient::Answer answer) { run->answer = std::move(answer); }, timeout);
        return run;
    }
    CodexAppServerClient::Answer finish(const std::shared_ptr<Run>& run) {
        EXPECT_TRUE(testing::runMainUntil([&] { return run->answer.has_value(); }));
        // The fallback keeps a turn that gave no answer from reading an empty optional. The failed
        // expectation above still reports it, even in a case that expects invalidResponse.
        return run->answer.value_or(std::unexpected(bridgeError(CodexBridgeError::invalidResponse())));
    }
    CodexAppServerClient::Answer turnWith(const Json& script, CodexTurn turn = plainTurn()) {
        codex.script(script);
        return finish(start(std::move(turn)));
    }
    bool bridgeFolderIsEmpty() const {
        auto entries = platform::Files::list(temporary() / "marlet-codex-bridge");
        // A folder that cannot be listed, for example because it was not made, counts as empty:
        // what matters is that no turn leaves anything in it.
        return !entries || entries->empty();
    }

    testing::CodexStandIn codex{home()};
};

TEST_F(CodexAppServerTest, EachKindOfMisbehaviourEndsTheTurnAsTheProtocolSays) {
    // Longer than the 240 characters of standard error that the last case expects in the failure,
    // so the cut itself is tested.
    const std::string longError(300, 'e');
    struct Case {
        const char* name;
        Json script;
        CodexAppServerClient::Answer expected;
    };
    // Replies are keyed by request id: 1 opens the session, 2 reads the account, 3 starts the
    // thread and 4 the turn. The name in unsafeTool depends on the source: a request from codex
    // gives its whole method, an MCP notification the part before the slash, and an item its type.
    // In the split case the closing message is cut after 20 bytes, and the client has to join the
    // pieces before parsing.
    const Case cases[] = {
        {"plain log lines are skipped",
         {{"stdoutAtStart", {"codex starting up\n"}},
          {"before", {{"3", {"not json {\n", "[1,2]\n"}}}},
          {"turn", {codexAnswered}}},
         "the answer"},
        {"two messages in one write", {{"turn", {agentCompleted("m1", "two") + turnCompleted()}}}, "two"},
        {"one message over two writes",
         {{"turn",
           {agentCompleted("m1", "split"), turnCompleted().substr(0, 20), turnCompleted().substr(20)}}},
         "split"},
        {"a last line without its line feed",
         {{"turn", {agentCompleted("m1", "last"), turnCompleted().substr(0, turnCompleted().size() - 1)}},
          {"afterTurn", "exit"}},
         "last"},
        {"lines after the end are not handled",
         {{"turn", {turnCompleted("interrupted") + agentCompleted("m1", "late") + turnCompleted()}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("interrupted")))},
        {"a request from codex",
         {{"turn",
           {codexLine({{"id", 9}, {"method", "item/commandExecution/requestApproval"}, {"params", {}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::unsafeTool("item/commandExecution/requestApproval")))},
        {"an MCP notification",
         {{"turn", {codexLine({{"method", "mcpServer/startupStatus"}, {"params", {}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::unsafeTool("mcpServer")))},
        {"a command item",
         {{"turn",
           {codexLine(
               {{"method", "item/started"}, {"params", {{"item", {{"type", "commandExecution"}}}}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::unsafeTool("commandExecution")))},
        {"a web search without web search",
         {{"turn",
           {codexLine({{"method", "item/completed"}, {"params", {{"item", {{"type", "webSearch"}}}}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::unsafeTool("webSearch")))},
        {"an error reply to the turn",
         {{"replies", {{"4", {{"error", {{"message", "turn refused"}}}}}}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("turn refused")))},
        {"an error reply without a message",
         {{"replies", {{"1", {{"error", {{"code", 1}}}}}}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("unknown JSON-RPC error")))},
        {"a turn with another status and its message",
         {{"turn",
           {codexLine({{"method", "turn/completed"},
                       {"params", {{"turn", {{"status", "failed"}, {"error", {{"message", "quota"}}}}}}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("quota")))},
        {"a turn without a status",
         {{"turn", {codexLine({{"method", "turn/completed"}, {"params", {{"turn", Json::object()}}}})}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("failed")))},
        {"a completed turn without text",
         {{"turn", {turnCompleted()}}},
         std::unexpected(bridgeError(CodexBridgeError::invalidResponse()))},
        {"an answer only among the items, the last winning",
         {{"turn",
           {codexLine({{"method", "turn/completed"},
                       {"params",
                        {{"turn",
                          {{"status", "completed"},
                           {"items",
                            {{{"type", "agentMessage"}, {"text", "first"}},
                             {{"type", "reasoning"}, {"text", "thinking"}},
                             {{"type", "agentMessage"}, {"text", "last"}},
                             {{"type", "userMessage"}, {"text", "asked"}}}}}}}}})}}},
         "last"},
        {"an empty answer counts", {{"turn", {agentCompleted("m1", "") + turnCompleted()}}}, ""},
        {"a thread without an id",
         {{"replies", {{"3", {{"result", {{"thread", {{"name", "t"}}}}}}}}}},
         std::unexpected(
             bridgeError(CodexBridgeError::protocolFailure("thread/start returned no thread id")))},
        {"no account",
         {{"replies", {{"2", {{"result", Json::object()}}}}}},
         std::unexpected(bridgeError(CodexBridgeError::notSignedIn()))},
        {"a line of 5 MiB",
         {{"turn", {Json{{"count", 5 * 1024 * 1024}, {"fill", "x"}, {"end", "\n"}}, codexAnswered}}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure("line too long")))},
        {"200 KiB on standard error first",
         {{"stderrAtStart", {Json{{"count", 200 * 1024}, {"fill", "e"}, {"end", "\n"}}}},
          {"turn", {codexAnswered}}},
         "the answer"},
        {"an exit without output gives the start of its standard error",
         {{"stderrAtStart", {longError}},
          {"replies", {{"1", nullptr}}},
          {"exitAfter", "1"},
          {"exitStatus", 1}},
         std::unexpected(bridgeError(CodexBridgeError::protocolFailure(longError.substr(0, 240))))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(turnWith(c.script), c.expected) << c.name;
        // Checked after failures as well as successes, since each way out of a turn has to remove
        // the turn's own folder.
        EXPECT_TRUE(bridgeFolderIsEmpty()) << c.name << ": the turn's folder is gone";
    }
}

TEST_F(CodexAppServerTest, AnAPIKeyAccountIsNotSignedInAndStartsNoThread) {
    EXPECT_EQ(turnWith({{"replies", {{"2", {{"result", {{"account", {{"type", "apiKey"}}}}}}}}}}),
              CodexAppServerClient::Answer(std::unexpected(bridgeError(CodexBridgeError::notSignedIn()))));
    EXPECT_TRUE(codex.events("thread/start").empty());
    const auto received = codex.received();
    // Three lines: the opening request, a notification without an id, and account/read. The turn
    // stops there, before it asks for the configuration or starts a thread.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_TRUE(received[2].starts_with(R"({"id":2,"method":"account/read")")) << received[2];
}

TEST_F(CodexAppServerTest, TheChildGetsItsArgumentsOnlyTheNamedVariablesAndSortedLines) {
    // This variable must not reach the child, while LANG, set on the next line, must. Together
    // they show that the environment is filtered by name and is neither copied whole nor emptied.
    platform::Environment::current().set("MARLET_PLANTED_SECRET", "planted");
    platform::Environment::current().set("LANG", "ru_RU.UTF-8");
    CodexTurn turn = plainTurn();
    turn.outputSchema = Json{{"type", "object"}};
    const Json servers = {{"zeta", {{"command", "z"}}}, {"alpha", Json::object()}};
    // The reply to request 5, which asks for the configuration. The two servers named in it must
    // come back switched off when the thread starts.
    const Json config = {{"result", {{"config", {{"mcp_servers", servers}}}}}};
    EXPECT_EQ(turnWith({{"replies", {{"5", config}}}, {"turn", {codexAnswered}}}, turn),
              CodexAppServerClient::Answer("the answer"));
    const auto start = codex.events("start").at(0);
    EXPECT_EQ(start["arguments"], Json(CodexAppServerSession::arguments(false)));
    EXPECT_EQ(start["arguments"].size(), 33u);
    for (const auto& name : start["variables"]) {
        // Only names in this set may appear, but not all of them have to, because some may be
        // unset where the tests run. The presence of LANG is checked on its own below.
        const std::set<std::string> allowed = {"HOME",  "PATH", "TMPDIR", "USER",      "LOGNAME",
                                               "SHELL", "LANG", "LC_ALL", "CODEX_HOME"};
        EXPECT_TRUE(allowed.contains(name.get<std::string>())) << name;
    }
    EXPECT_TRUE(std::ranges::find(start["variables"], Json("LANG")) != start["variables"].end());

    const auto received = codex.received();
    ASSERT_EQ(received.size(), 6u);
    std::vector<std::int64_t> ids;
    for (const auto& line : received) {
        auto message = Json::parse(line);
        // Parsing a line and writing it again has to give the same bytes, which holds only if the
        // client wrote it in the same compact form with sorted keys.
        EXPECT_EQ(platform::dumpJson(message), line) << "sorted keys, no white space";
        ids.push_back(message.value("id", std::int64_t{0}));
    }
    // The 0 stands for the notification, which has no id. The ids are not in ascending order: the
    // configuration, request 5, is read before the thread is started by request 3, because the
    // thread's settings depend on it.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 0, 2, 5, 3, 4}));
    const auto thread = Json::parse(received[4])["params"];
    // Each server from the configuration appears with enabled set to false and nothing else;
    // zeta's command is not passed on.
    EXPECT_EQ(thread["config"]["mcp_servers"],
              (Json{{"alpha", {{"enabled", false}}}, {"zeta", {{"enabled", false}}}}));
    EXPECT_EQ(thread["sandbox"], "read-only");
    EXPECT_EQ(thread["developerInstructions"], "developer text");
    const auto turnStart = Json::parse(received[5])["params"];
    EXPECT_EQ(turnStart["sandboxPolicy"], (Json{{"networkAccess", false}, {"type", "readOnly"}}));
    EXPECT_EQ(turnStart["outputSchema"], (Json{{"type", "object"}}));
    EXPECT_EQ(turnStart["input"], (Json{{{"text", "the prompt"}, {"type", "text"}}}));

    const auto cwd = codex.events("thread/start").at(0);
    // Octal 0700, so the folder the child works in is open to its owner alone. It lies below the
    // shared bridge folder and exists only as long as the turn.
    EXPECT_EQ(cwd["mode"], 0700);
    EXPECT_TRUE(cwd["cwd"].get<std::string>().starts_with((temporary() / "marlet-codex-bridge/").string()));
    EXPECT_FALSE(platform::Files::exists(cwd["cwd"].get<std::string>())) << "removed after the turn";
}

// The bridge folder has a predictable place in the temporary directory, so it may exist before the
// client needs it. A link in its place or a folder open to others gives launchFailed instead of
// being used or repaired.
TEST_F(CodexAppServerTest, ASharedFolderThatIsNotOursPrivatelyStartsNoThread) {
    const auto folder = temporary() / "marlet-codex-bridge";
    const auto elsewhere = home() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, folder);
    auto linked = turnWith({{"turn", {codexAnswered}}});
    ASSERT_FALSE(linked);
    EXPECT_EQ(std::get<CodexBridgeError>(linked.error()).kind, CodexBridgeError::Kind::launchFailed);
    // Nothing was created through the link, so the check came before the turn's folder was made.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // Removes the link itself and not the folder it points to, which frees the name for a real
    // directory.
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    // Gives mode 0707: the owner has full access, so the refusal can come only from the rights of
    // others.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_all);
    auto open = turnWith({{"turn", {codexAnswered}}});
    ASSERT_FALSE(open);
    EXPECT_EQ(std::get<CodexBridgeError>(open.error()).kind, CodexBridgeError::Kind::launchFailed);
    // Covers both attempts, since the journal holds the events of the linked folder as well as
    // those of the open one.
    EXPECT_TRUE(codex.events("thread/start").empty());
}

TEST_F(CodexAppServerTest, PartialTextsComeInOrderForTheTurnsThreadOnly) {
    // The deltas are pieces of JSON, while the partials are the reply text read from what has come
    // so far: "Hel", then "Hello", then "Hello you". The piece for thread-other must be left out,
    // or the text would become "Hellolo".
    codex.script(
        {{"turn",
          {agentStarted("m1"), agentDelta("m1", R"({"reply":"Hel)"), agentDelta("m1", "lo", "thread-other"),
           agentDelta("m1", "lo"), agentDelta("m1", R"( you"})"),
           agentCompleted("m1", R"({"reply":"Hello you"})"), turnCompleted()}}});
    auto run = start(plainTurn(), true);
    EXPECT_EQ(finish(run), CodexAppServerClient::Answer(R"({"reply":"Hello you"})"));
    clock.runUntilIdle();
    EXPECT_EQ(run->partials, (std::vector<std::string>{"Hel", "Hello", "Hello you"}));
    // Four deltas were received and three belonged to this thread. All three gave a new text and
    // were part of one message item.
    EXPECT_EQ(logLinesStarting("Codex reply stream:"),
              std::vector<std::string>{"Codex reply stream: received=4 matched=3 items=1 decoded=3"});
}

TEST_F(CodexAppServerTest, TheTimeLimitEndsAHangingTurn) {
    codex.script({{"afterTurn", "hang"}});
    auto run = start(plainTurn(), true, 55);
    // Six messages mean that the turn request has reached the child. Moving the clock before that
    // would test a timeout during the start instead of one in a hanging turn.
    ASSERT_TRUE(testing::runMainUntil([&] { return codex.received().size() == 6; }));
    // Stops just short of the limit of 55 seconds, and the next step of 0.1 reaches it, so a limit
    // that is too short fails as surely as one that is too long.
    clock.advance(54.9);
    EXPECT_FALSE(run->answer);
    clock.advance(0.1);
    EXPECT_EQ(finish(run),
              CodexAppServerClient::Answer(std::unexpected(bridgeError(CodexBridgeError::timedOut()))));
    // Cancelling after the timeout must not rewrite the reason, because the answer already given
    // was based on it.
    run->task->cancel();
    EXPECT_EQ(run->task->stopReason(), CodexAppServerTask::StopReason::timedOut) << "the first reason stays";
}

TEST_F(CodexAppServerTest, ACancelRightAfterTheStartGivesTheCancellationAndNoText) {
    codex.script({{"turn",
                   {agentStarted("m1"), agentDelta("m1", R"({"reply":"Hel)"), agentCompleted("m1", "x"),
                    turnCompleted()}}});
    auto run = start(plainTurn(), true);
    ASSERT_TRUE(run->task);
    // Called before the main loop has run again, so no partial or answer can have been delivered
    // yet. The script would finish normally, and the cancellation still has to win over its text.
    run->task->cancel();
    EXPECT_EQ(finish(run),
              CodexAppServerClient::Answer(std::unexpected(AIError(GatewayStreamError::cancelled()))));
    // Gives partials that might still be queued a chance to arrive, so the empty list below means
    // that they were dropped and not just late.
    clock.runUntilIdle();
    EXPECT_TRUE(run->partials.empty());
    // The same rule as in the timeout test, the other way round: a stop for time does not replace
    // an earlier cancellation.
    run->task->stop(CodexAppServerTask::StopReason::timedOut);
    EXPECT_EQ(run->task->stopReason(), CodexAppServerTask::StopReason::cancelled);
}

TEST_F(CodexAppServerTest, AChildThatIgnoresTheStopHoldsNoLaterTurn) {
    codex.script({{"ignoreTerm", true}, {"afterTurn", "hang"}});
    auto first = start();
    auto second = start();
    // All six messages belong to the first turn, as the second waits until the worker is free.
    ASSERT_TRUE(testing::runMainUntil([&] { return codex.received().size() == 6; }));
    const auto pid = codex.events("start").at(0)["pid"].get<pid_t>();
    // Changed while the first child hangs, so the child started for the second turn answers
    // properly and does not hang as well.
    codex.script({{"turn", {codexAnswered}}});
    first->task->cancel();
    EXPECT_EQ(finish(first),
              CodexAppServerClient::Answer(std::unexpected(AIError(GatewayStreamError::cancelled()))));
    EXPECT_EQ(finish(second), CodexAppServerClient::Answer("the answer"));
    // Checked after the second answer has come and before the clock moves, which shows that the
    // worker went on without waiting for the old child to end.
    EXPECT_FALSE(hasEnded(pid)) << "still there: it ignored SIGTERM";
    clock.advance(CodexAppServerTask::killGrace);
    // The clock step makes the kill due, but the process ends in real time, so its end has to be
    // waited for.
    EXPECT_TRUE(testing::runMainUntil([&] { return hasEnded(pid); })) << "killed after the grace";
}

// The time limit counts from the call to run and not from the moment the child starts. The second
// turn has 5 seconds, all of them spent behind a first turn that has 100.
TEST_F(CodexAppServerTest, ATurnWaitingBehindAnotherSpendsItsTimeWaiting) {
    codex.script({{"afterTurn", "hang"}});
    auto first = start(plainTurn(), false, 100);
    auto second = start(plainTurn(), false, 5);
    ASSERT_TRUE(testing::runMainUntil([&] { return codex.received().size() == 6; }));
    clock.advance(5);
    // Its time is up, but the worker that would report this is still busy with the first turn. The
    // timeout is delivered once the cancellation frees the worker.
    EXPECT_FALSE(second->answer) << "it waits for the worker";
    EXPECT_EQ(codex.events("start").size(), 1u) << "one turn at a time";
    first->task->cancel();
    EXPECT_EQ(finish(first),
              CodexAppServerClient::Answer(std::unexpected(AIError(GatewayStreamError::cancelled()))));
    EXPECT_EQ(finish(second),
              CodexAppServerClient::Answer(std::unexpected(bridgeError(CodexBridgeError::timedOut()))));
    // Still the six messages of the first turn: the second found its time spent before it sent
    // anything.
    EXPECT_EQ(codex.received().size(), 6u) << "the late turn sent nothing";
}

TEST_F(CodexAppServerTest, AChildStillRunningAfterItsAnswerIsEnded) {
    codex.script({{"turn", {codexAnswered}}, {"afterTurn", "hang"}});
    EXPECT_EQ(finish(start()), CodexAppServerClient::Answer("the answer"));
    const auto pid = codex.events("start").at(0)["pid"].get<pid_t>();
    // The script hangs after the answer, so the child does not leave by itself. The client has to
    // end it, and the test does not need to advance the clock for that.
    EXPECT_TRUE(testing::runMainUntil([&] { return hasEnded(pid); }));
}

TEST_F(CodexAppServerTest, AScreenReplyHasFiftyFiveSeconds) {
    codex.script({{"afterTurn", "hang"}});
    std::optional<CodexAppServerClient::ScreenReplyOutcome> outcome;
    // No time limit is passed, so the 55 seconds checked below are the ones that runScreenReply
    // sets itself. The null stands for the callback that reports hidden values, which is optional.
    CodexAppServerClient::shared().runScreenReply("text", "reply", ScreenContextSource::axSelection,
                                                  ReplyProfile{}, ReplyTaskKind::reply, nullptr,
                                                  [&](auto got) { outcome = std::move(got); });
    ASSERT_TRUE(testing::runMainUntil([&] { return codex.received().size() == 6; }));
    clock.advance(54.9);
    EXPECT_FALSE(outcome);
    clock.advance(0.1);
    ASSERT_TRUE(testing::runMainUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, CodexAppServerClient::ScreenReplyOutcome(
                            std::unexpected(bridgeError(CodexBridgeError::timedOut()))));
}

// The closing message has no line feed, and the grandchild keeps the output open after the child
// has exited. Waiting for the end of the stream would therefore hang, so the rest of the buffer
// must be handled once the child is gone.
TEST_F(CodexAppServerTest, AProcessLeftHoldingTheOutputDoesNotKeepTheAnswerWaiting) {
    codex.script(
        {{"grandchild", true},
         {"turn", {agentCompleted("m1", "held"), turnCompleted().substr(0, turnCompleted().size() - 1)}},
         {"afterTurn", "exit"}});
    EXPECT_EQ(finish(start()), CodexAppServerClient::Answer("held"));
    // The test has to kill this process itself at the end, as it outlives the child that started
    // it.
    const auto holder = codex.events("grandchild").at(0)["pid"].get<pid_t>();
    EXPECT_FALSE(hasEnded(holder)) << "the answer came while the output was still held open";
    ::kill(holder, SIGKILL);
}

TEST_F(CodexAppServerTest, WithoutConsentOrCodexNothingStarts) {
    (void)platform::Defaults::standard().set(consentKey(CloudRecipient::openAIChatGPT), false);
    auto refused = start();
    EXPECT_FALSE(refused->task);
    // The main loop has not run since start, so the refusal was delivered during the call itself.
    // That is an exception to the usual delivery through the main queue.
    ASSERT_TRUE(refused->answer) << "before run returns";
    EXPECT_TRUE(std::holds_alternative<CloudConsentError>(refused->answer->error()));

    // Consent is restored first, so the second refusal can come only from the executable that
    // cannot be found.
    testing::CodexStandIn::allowChatGPT();
    platform::Environment::current().set("MARLET_CODEX_EXECUTABLE", std::nullopt);
    auto missing = start();
    EXPECT_FALSE(missing->task);
    ASSERT_TRUE(missing->answer);
    EXPECT_EQ(*missing->answer, CodexAppServerClient::Answer(
                                    std::unexpected(bridgeError(CodexBridgeError::executableNotFound()))));
    // The journal covers both attempts: neither the missing consent nor the missing executable let
    // a child start.
    EXPECT_TRUE(codex.journal().empty());
}

TEST_F(CodexAppServerTest, ScreenRepliesSearchTheWebOnlyWhenTheRequestAsksToBook) {
    const std::string reply =
        R"({"action_title":"T","reply":"R","output_language":"en","needs_confirmation":false,"warning":""})";
    // The same finished search item is used for both replies below. It is harmless in a turn that
    // may search, and ends one that may not.
    const std::string search =
        codexLine({{"method", "item/completed"}, {"params", {{"item", {{"type", "webSearch"}}}}}});
    codex.script({{"turn", {search, agentCompleted("m1", reply), turnCompleted()}}});
    // The context comes read; the spoken intent is read with the turn, off the main thread.
    std::optional<CodexAppServerClient::ScreenReplyOutcome> booked;
    std::optional<std::size_t> hidden;
    CodexAppServerClient::shared().runScreenReply(
        "card [скрыто] on screen, PIN: 4821", "find a hotel in Riga, pay with 4111 1111 1111 1111",
        ScreenContextSource::axWindow, ReplyProfile{}, ReplyTaskKind::compose,
        [&](std::size_t count) {
            EXPECT_FALSE(booked) << "what the reading hid comes before the answer";
            hidden = count;
        },
        [&](auto outcome) { booked = std::move(outcome); });
    ASSERT_TRUE(testing::runMainUntil([&] { return booked.has_value(); }));
    ASSERT_TRUE(*booked);
    // Counts the card number in the spoken request. The place already marked as hidden in the
    // context adds nothing, because the context is taken as read.
    EXPECT_EQ(hidden, 1u);
    EXPECT_EQ((*booked)->reply, "R");
    // Six fewer than the 33 of a turn without web search. The sandbox policy in the turn request
    // changes along with the arguments, as network access is on.
    EXPECT_EQ(codex.events("start").at(0)["arguments"].size(), 27u);
    const auto turnStart = Json::parse(codex.received().at(5))["params"];
    EXPECT_EQ(turnStart["sandboxPolicy"]["networkAccess"], true);
    const std::string prompt = turnStart["input"][0]["text"];
    EXPECT_FALSE(prompt.contains("4111")) << prompt;
    // The PIN would be a likely thing to hide, so finding it unchanged shows that only the spoken
    // request goes through the reading here.
    EXPECT_TRUE(prompt.contains("PIN: 4821")) << "the context is not read twice: " << prompt;

    std::optional<CodexAppServerClient::ScreenReplyOutcome> plain;
    CodexAppServerClient::shared().runScreenReply("text", "add to calendar", ScreenContextSource::axSelection,
                                                  ReplyProfile{}, ReplyTaskKind::reply, nullptr,
                                                  [&](auto outcome) { plain = std::move(outcome); });
    ASSERT_TRUE(testing::runMainUntil([&] { return plain.has_value(); }));
    // Asking for a calendar entry does not open the web, so the script that worked above now fails
    // on its search item before the reply is used.
    EXPECT_EQ(*plain, CodexAppServerClient::ScreenReplyOutcome(
                          std::unexpected(bridgeError(CodexBridgeError::unsafeTool("webSearch")))));
    EXPECT_EQ(codex.events("start").at(1)["arguments"].size(), 33u);
}

class CodexScreenReplyAnswerTest : public testing::AppTest {};

TEST_F(CodexScreenReplyAnswerTest, TheReplyMustBeThereAndFitAndActionsAskForConfirmation) {
    // Null actions leave the key out altogether, while an empty array is written as it is; the
    // last check below needs that difference.
    const auto answer = [](const std::string& reply, const Json& actions = nullptr,
                           const std::string& warning = "") {
        Json json = {{"action_title", "T"},
                     {"reply", reply},
                     {"output_language", "ru"},
                     {"needs_confirmation", false},
                     {"warning", warning}};
        if (!actions.is_null()) {
            json["actions"] = actions;
        }
        return platform::dumpJson(json);
    };
    const auto invalid = CodexAppServerClient::ScreenReplyOutcome(
        std::unexpected(bridgeError(CodexBridgeError::invalidResponse())));
    // With the accented letter added this is 8000 characters but 8001 bytes in UTF-8. It must
    // pass, so the limit counts characters, and one more "a" goes over it.
    std::string exactly(7999, 'a');
    exactly += "\u00e9";
    EXPECT_TRUE(CodexAppServerClient::parseScreenReply(answer(exactly)));
    EXPECT_EQ(CodexAppServerClient::parseScreenReply(answer(exactly + "a")), invalid);
    // A reply of white space alone counts as missing, though white space around real text is kept,
    // as the reply " R " shows further down.
    EXPECT_EQ(CodexAppServerClient::parseScreenReply(answer(" \n\t ")), invalid);
    EXPECT_EQ(CodexAppServerClient::parseScreenReply("not json"), invalid);
    EXPECT_EQ(CodexAppServerClient::parseScreenReply(R"({"reply":"x"})"), invalid);

    const Json proposal = {
        {"kind", "reminder"}, {"title", "t"}, {"details", "d"}, {"starts_at", ""}, {"source_quote", "q"}};
    // The answer itself says that no confirmation is needed. Having proposals overrides that and
    // adds a sentence with their number, here 2, to the warning.
    auto withActions = CodexAppServerClient::parseScreenReply(answer(" R ", Json{proposal, proposal}));
    ASSERT_TRUE(withActions);
    EXPECT_TRUE(withActions->needsConfirmation);
    EXPECT_EQ(withActions->reply, " R ") << "kept as received";
    EXPECT_EQ(withActions->warning, "Найдено предложений: 2. Пока ничего не выполнено.");
    auto warned = CodexAppServerClient::parseScreenReply(answer("R", Json{proposal}, "  check the date \n"));
    ASSERT_TRUE(warned);
    // The model's own warning is trimmed and put before the sentence with one space between them.
    // Without proposals, as in the next check, the warning stays exactly as received.
    EXPECT_EQ(warned->warning, "check the date Найдено предложений: 1. Пока ничего не выполнено.");
    auto none = CodexAppServerClient::parseScreenReply(answer("R", Json::array(), " w "));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->needsConfirmation);
    EXPECT_EQ(none->warning, " w ");
}

} // namespace
} // namespace marlet
