/*
 * Sends quick actions and quick replies through their shared clients to a local gateway and checks
 * both the request that went out and the streamed answer that came back. A test first scripts the
 * answer, then starts a request with callbacks that record into the fixture, and then runs the
 * main thread until the completion arrives. Only after that does it read the gateway's journal for
 * the path and body. The last test picks a route that can't run, where the completion comes inside
 * the call and the journal stays empty.
 */
#include "ai/AIProvider.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "platform/runtime/Thread.hpp"
#include "quick/QuickActionAPIClient.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

const std::vector<std::string> gatewayPieces{"При", "вет", " мир"};
// The delta callback gets the whole reply so far and not the newest piece: "При", then "При" +
// "вет", then both with " мир" added.
const std::vector<std::string> repliesSoFar{"При", "Привет", "Привет мир"};

// Both quick requests over https to the stand-in gateway, as a signed-in person who agreed to send.
class QuickRequestsGatewayTest : public testing::AppUiTest, protected testing::SignedInGateway {
protected:
    // AppUiTest is the first base and so is built first, which lets home() be used while the
    // gateway base is being set up.
    QuickRequestsGatewayTest() : SignedInGateway(home() / "gateway") {}
    void SetUp() override { signIn(clock); }

    // Main thread, and anything late has had its chance to arrive.
    void settle() {
        // The gateway answers on its own time, so this runs the main thread until a completion is
        // counted. If none comes, the gateway's error output is printed with the failure.
        ASSERT_TRUE(testing::runMainUntil([&] { return completions > 0; }))
            << gateway.program().standardError();
        // Waiting ends at the first completion. Running the clock until idle gives a second one
        // the chance to show up, and the count below would then be 2.
        clock.runUntilIdle();
        EXPECT_EQ(completions, 1);
    }
    Json sentBody() {
        const auto journal = gateway.journal();
        // Exactly one request may have been sent. With an empty journal the null value returned
        // makes the caller's comparison fail without indexing past the end.
        EXPECT_EQ(journal.size(), 1u);
        // The journal keeps the body as a string inside its own JSON, so it has to be parsed a
        // second time.
        return journal.empty() ? Json() : Json::parse(journal[0]["body"].get<std::string>());
    }
    std::string sentPath() {
        const auto journal = gateway.journal();
        return journal.empty() ? "" : journal[0]["path"].get<std::string>();
    }
    GatewayStream::OnDelta recordDelta() {
        return [this](const std::string& text) {
            deltas.push_back(text);
            // Once a callback has come on another thread the flag stays false, whatever the later
            // ones do.
            onMain = onMain && platform::Thread::isMainThread();
        };
    }

    // Keeps the outcome, counting completions and whether each came on the main thread.
    template <typename Outcome> std::function<void(Outcome)> recordInto(std::optional<Outcome>& slot) {
        // The callback keeps a reference to the slot, so the optional must outlive the request.
        // The tests declare it before perform and settle before they leave scope.
        return [this, &slot](Outcome got) {
            ++completions;
            onMain = onMain && platform::Thread::isMainThread();
            slot = std::move(got);
        };
    }
    // The outcome arrived once, on the main thread, as a result, after the reply so far grew piece by piece.
    template <typename Outcome> void expectStreamedResult(const std::optional<Outcome>& outcome) {
        // A fatal assertion only leaves the function it stands in. This wrapper makes a failed
        // settle() end the helper too, and the tests wrap the helper for the same reason.
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(deltas, repliesSoFar);
        EXPECT_TRUE(onMain);
        // Two separate questions: whether an outcome arrived, and whether it holds a result. The
        // message prints the error text in the second case and "none" in the first.
        ASSERT_TRUE(outcome && *outcome)
            << (outcome ? errorDescription(outcome->error()).resolved() : "none");
    }
    static std::string accented(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // A letter with a combining accent is one visible character but two code points, so a
            // cut counted in code points or bytes would end at a different place.
            text += "е\u0301";
        }
        return text;
    }

    std::vector<std::string> deltas;
    int completions = 0;
    bool onMain = true;
};

TEST_F(QuickRequestsGatewayTest, AQuickActionSendsItsExactCutBodyAndHandsOnTheReplySoFar) {
    answerWithStream(
        gatewayPieces,
        {{"text", "Привет мир"}, {"output_language", "ru"}, {"needs_confirmation", false}, {"warning", ""}});
    std::optional<QuickActionAPIClient::Outcome> outcome;
    // The input is 25000 accented letters and the body checked below must hold 20000 of them, each
    // with its accent. A true return means the request was started.
    ASSERT_TRUE(QuickActionAPIClient::shared().perform(accented(25000), QuickActionID::improve,
                                                       ScreenCommandRoute::currentCloud, recordDelta(),
                                                       recordInto(outcome)));
    ASSERT_NO_FATAL_FAILURE(expectStreamedResult(outcome));
    EXPECT_EQ((*outcome)->text, "Привет мир");
    EXPECT_EQ(sentPath(), "/functions/v1/ai/v1/operations/quick-actions");
    // The whole body is compared, so an extra or missing key fails as surely as a wrong value.
    EXPECT_EQ(
        sentBody(),
        (Json{{"action", "improve"}, {"input", {{"text", accented(20000)}}}, {"response_mode", "stream"}}));
    // "Привет мир" is 6 + 1 + 3 = 10 characters, though it takes more bytes. The 0 ms is stable
    // because the duration comes from the test's clock.
    EXPECT_EQ(logLinesStarting("Quick Actions API"),
              std::vector<std::string>{"Quick Actions API: improve, 0 ms, 10 chars"});
}

TEST_F(QuickRequestsGatewayTest, AQuickReplySendsModeSourceAndANeutralStyleForATranslation) {
    answerWithStream(gatewayPieces, {{"reply", "Привет мир"},
                                     {"output_language", "ru"},
                                     {"needs_confirmation", false},
                                     {"warning", ""},
                                     {"action_title", "Перевод"}});
    // Each of the five fields is set to something other than its neutral value. The "auto",
    // "match_context" and empty strings expected in the body can then only mean that a translation
    // ignores the profile.
    const ReplyProfile profile{ReplyProfile::Medium::letter, ReplyProfile::Tone::formal,
                               ReplyProfile::Length::detailed, "Иван", "на вы"};
    std::optional<QuickReplyAPIClient::Outcome> outcome;
    ASSERT_TRUE(QuickReplyAPIClient::shared().perform(
        "Hello world", "переведи", ScreenContextSource::ocr, profile, ReplyTaskKind::translate,
        ScreenCommandRoute::currentCloud, nullptr, recordDelta(), recordInto(outcome)));
    ASSERT_NO_FATAL_FAILURE(expectStreamedResult(outcome));
    EXPECT_EQ((*outcome)->actionTitle, "Перевод");
    EXPECT_EQ(sentPath(), "/functions/v1/ai/v1/operations/quick-replies");
    // The task kind becomes "mode" and the ocr source is written as "window_ocr", while the
    // person's instruction travels unchanged as "intent".
    EXPECT_EQ(sentBody(), (Json{{"mode", "translate"},
                                {"context", {{"text", "Hello world"}, {"source", "window_ocr"}}},
                                {"intent", "переведи"},
                                {"style",
                                 {{"medium", "auto"},
                                  {"tone", "auto"},
                                  {"length", "match_context"},
                                  {"signature", ""},
                                  {"custom_rule", ""}}},
                                {"response_mode", "stream"}}));
    EXPECT_EQ(logLinesStarting("Quick Reply API"),
              std::vector<std::string>{"Quick Reply API: done in 0 ms, 10 chars"});
}

TEST_F(QuickRequestsGatewayTest, ARouteThatCannotRunCompletesAtOnceAndSendsNothing) {
    // Nothing tells the person's route where Codex is.
    int replies = 0;
    std::optional<QuickReplyAPIClient::Outcome> reply;
    EXPECT_FALSE(QuickReplyAPIClient::shared().perform(
        "t", "i", ScreenContextSource::axWindow, {}, ReplyTaskKind::reply, ScreenCommandRoute::personalCodex,
        nullptr, recordDelta(), [&](QuickReplyAPIClient::Outcome got) {
            ++replies;
            reply = std::move(got);
        }));
    // The callback has already run although perform returned false. A caller must have whatever
    // its callback touches ready before the call, and must not report the failure again on seeing
    // false.
    ASSERT_EQ(replies, 1) << "before perform returns";
    // The expected reason is asked from the provider, so the checks follow its wording in the
    // error and in both log lines.
    const auto reason = AIProvider::unavailableReason(ScreenCommandRoute::personalCodex);
    EXPECT_EQ(reply->error(), QuickReplyAPIClient::Error(QuickReplyError::notReady(reason)));

    int actions = 0;
    EXPECT_FALSE(QuickActionAPIClient::shared().perform("t", QuickActionID::improve,
                                                        ScreenCommandRoute::personalCodex, nullptr,
                                                        [&](QuickActionAPIClient::Outcome) { ++actions; }));
    EXPECT_EQ(actions, 1) << "before perform returns";
    // Late work gets its chance to run first; otherwise an empty journal could just mean that the
    // request hadn't left yet.
    clock.runUntilIdle();
    EXPECT_TRUE(gateway.journal().empty());
    EXPECT_EQ(logLinesStarting("Quick Reply API"),
              std::vector<std::string>{"Quick Reply API: request not sent - " + reason.resolved()});
    EXPECT_EQ(logLinesStarting("Quick Actions API"),
              std::vector<std::string>{"Quick Actions API: improve not sent - " + reason.resolved()});
}

} // namespace
} // namespace marlet
