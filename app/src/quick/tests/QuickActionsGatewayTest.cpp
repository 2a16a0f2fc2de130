#include "ai/tests/SignedInGateway.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/tests/QuickActionTestSelections.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using A = QuickActionID;

// Quick actions sent over https to the stand-in gateway, as a signed-in person who agreed to send.
class QuickActionsGatewayTest : public testing::AppUiTest, protected testing::SignedInGateway {
protected:
    // The app fixture is the first base and so is constructed first, which is why home() can
    // already be used for the gateway's folder.
    QuickActionsGatewayTest() : SignedInGateway(home() / "gateway") {}
    void SetUp() override {
        signIn(clock);
        app = launchTextEditor();
        field = app->focusedField();
        // The presenters are set before the first run(), so no outcome can slip past the vectors.
        bar.resultPresenter = [this](CloudResultRequest request) { results.push_back(std::move(request)); };
        bar.errorPresenter = [this](const InterfaceText& shown, bool) {
            const std::string message = shown.resolved();
            errors.push_back(message);
        };
        clock.runUntilIdle();
    }
    // Replaces the whole text and reads it back through the selection reader, so run() gets a
    // selection like one made in the editor.
    QuickActionSelection select(const std::string& text) {
        app->modify([&] {
            field->setValue(text);
            field->selectAll();
        });
        return testing::readSelectionNow(clock);
    }
    static Json completed(const std::string& text) {
        return {{"text", text}, {"output_language", "ru"}, {"needs_confirmation", false}, {"warning", ""}};
    }
    // Two server-sent events, a delta and the completion, each closed by a blank line. dump()
    // escapes line breaks inside the text, so every payload stays on its one data line.
    static std::string streamOf(const std::string& text) {
        return "event: operation.text_delta\ndata: " + Json{{"delta", text}}.dump() + "\n\n" +
               "event: operation.completed\ndata: " +
               Json{{"status", "succeeded"}, {"result", completed(text)}}.dump() + "\n\n";
    }
    // Everything the requests started has come back and been handled.
    void settle(std::size_t requests) {
        // A journal entry shows that a request arrived, not that its answer was handled, so both
        // conditions are needed. The clock is run inside the predicate because work queued by the
        // network would otherwise not move on.
        ASSERT_TRUE(testing::runMainUntil([&] {
            clock.runUntilIdle();
            return gateway.journal().size() >= requests && !controller.isRequestInFlight();
        })) << gateway.program().standardError();
        clock.runUntilIdle();
    }

    QuickActionsController& controller = QuickActionsController::shared();
    QuickActionPanelController& bar = QuickActionPanelController::shared();
    std::shared_ptr<platform::StandInApp> app;
    std::shared_ptr<platform::TextField> field;
    std::vector<CloudResultRequest> results;
    std::vector<std::string> errors;
};

TEST_F(QuickActionsGatewayTest, ImproveWaitsOnTheCardAndShowsTheAnswerUnderReplace) {
    answerWithStream({"Привет, ", "мир!"}, completed("Привет, мир!"));
    controller.run(A::improve, select("привет мир"));
    // Checked before the main loop runs, so the card is up as soon as run() returns.
    EXPECT_TRUE(bar.isWaitingInCorner());
    EXPECT_TRUE(ScreenReplyActivity::shared().hasOwner());
    ASSERT_NO_FATAL_FAILURE(settle(1));
    ASSERT_EQ(results.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(results[0].text, "Привет, мир!");
    EXPECT_EQ(results[0].primaryTitle.resolved(), "Заменить");
    EXPECT_FALSE(results[0].needsConfirmation);
    EXPECT_FALSE(bar.isWaitingInCorner()) << "the card goes once the result is up";
    // The journal keeps the body as a string, so it has to be parsed again to reach the action.
    EXPECT_EQ(Json::parse(gateway.journal()[0]["body"].get<std::string>())["action"], "improve");
}

TEST_F(QuickActionsGatewayTest, ALongSelectionIsCutAndTheResultAsksForConfirmation) {
    const std::string long25k(25000, 'a');
    // The gateway's own answer sets needs_confirmation to false, so the confirmation expected
    // below comes from the cut alone.
    answerWithStream({"b"}, completed(std::string(20000, 'b')));
    controller.run(A::improve, select(long25k));
    ASSERT_NO_FATAL_FAILURE(settle(1));
    ASSERT_EQ(results.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(results[0].needsConfirmation);
    EXPECT_NE(results[0].warning.resolved().find("первые 20 000 символов"), std::string::npos)
        << results[0].warning.resolved();
    const auto sent = Json::parse(gateway.journal()[0]["body"].get<std::string>());
    // The text is plain ASCII, so 20000 bytes are 20000 characters: 5000 of the 25000 were left
    // out.
    EXPECT_EQ(sent["input"]["text"].get<std::string>().size(), 20000u);
}

TEST_F(QuickActionsGatewayTest, ASecondActionCancelsTheFirstCallAndOnlyItsAnswerShows) {
    // The first answer sends a delta and then hangs, so the first call cannot finish by itself.
    // The second answer completes.
    gateway.script(
        {{"answers",
          {{{"body", "event: operation.text_delta\ndata: {\"delta\":\"первый\"}\n\n"}, {"end", "hang"}},
           {{"body", streamOf("второй ответ")}}}}});
    const auto selection = select("исходный текст");
    controller.run(A::improve, selection);
    // The first request must have reached the gateway before the second action starts, or the
    // second could be given the hanging answer.
    ASSERT_TRUE(testing::runMainUntil([&] {
        clock.runUntilIdle();
        return gateway.journal().size() == 1;
    }));
    controller.run(A::shorter, selection);
    ASSERT_NO_FATAL_FAILURE(settle(2));
    ASSERT_EQ(results.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(results[0].text, "второй ответ");
    // The streamed errors[0] is evaluated only if the expectation fails, when the vector has an
    // element. An empty vector also shows that the cancelled call is not presented as an error.
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(QuickActionsGatewayTest, AnOutcomeAfterTheWaitingCardsCancelShowsNothing) {
    answerWithStream({"поздний ответ"}, completed("поздний ответ"));
    controller.run(A::improve, select("исходный текст"));
    ASSERT_TRUE(bar.isWaitingInCorner());
    ScreenReplyActivity::shared().cancel();
    EXPECT_FALSE(bar.isWaitingInCorner());
    // The client still reports how its call ended; the controller no longer listens.
    ASSERT_TRUE(testing::runMainUntil([&] {
        clock.runUntilIdle();
        return !logLinesStarting("Quick Actions API").empty();
    }));
    // Gives timers that a late outcome might have started the chance to fire before the vectors
    // are found empty.
    clock.advance(5);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(logCount("Quick Actions: request cancelled from the waiting card"), 1);
}

} // namespace
} // namespace marlet
