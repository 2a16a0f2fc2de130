/*
 * Drives the feedback window as a user would, by showing, clicking, typing and closing, and reads
 * the outcome from the shared controller and the shared form session. The fixture's factory gives
 * the service a held transport, so a send stays pending until the test answers it. The draft lives
 * in the session rather than in the window, which is why it can outlast a close. Showing and
 * closing take effect once clock.runUntilIdle() has run, so tests call it before they look.
 */
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "feedback/V4FeedbackSheetView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/HeldFeedbackTransport.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class FeedbackWindowTest : public testing::UiTestOn<testing::AppTest> {
protected:
    FeedbackWindowTest() {
        platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", "https://feedback.test/v1/feedback");
        // The lambda holds its own reference to the transport, so the factory does not depend on
        // the fixture's member staying alive. Members are initialised before the constructor's
        // body runs, so the pointer copied here is already set.
        FeedbackService::factory() = [transport = transport] {
            return std::make_shared<FeedbackService>(transport);
        };
    }
    FeedbackWindowController& controller() { return FeedbackWindowController::shared(); }
    std::size_t feedbackWindows() {
        std::size_t count = 0;
        for (const auto& window : desktop.windows().windows()) {
            // The condition adds 0 or 1. A window that is still listed but hidden is not counted.
            count += window->isVisible() && window->title() == "Send feedback";
        }
        return count;
    }

    // The window shown, with `message` typed into its editor.
    ui::HostingWindow* showWithMessage(std::string_view message) {
        controller().show();
        clock.runUntilIdle();
        ui::HostingWindow* host = controller().host();
        if (host) {
            click(*host, "feedback-message");
            typeText(message);
        }
        return host;
    }

    std::shared_ptr<testing::HeldFeedbackTransport> transport =
        std::make_shared<testing::HeldFeedbackTransport>();
};

TEST_F(FeedbackWindowTest, TheWindowTakesTheScreenLessAMarginUpToItsSize) {
    struct Case {
        ui::Size visible;
        ui::Size window;
    };
    // A margin of 40 comes off each side length: 600 high gives 560, and 660 by 616 is the
    // smallest screen that gives the full 620 by 576. For 30 by 20 the difference is negative and
    // the size stops at 1 by 1.
    for (const Case& c : {Case{{1000, 600}, {620, 560}}, Case{{1440, 900}, {620, 576}},
                          Case{{660, 616}, {620, 576}}, Case{{30, 20}, {1, 1}}}) {
        EXPECT_EQ(V4FeedbackLayout::windowSize(c.visible), c.window);
    }
}

TEST_F(FeedbackWindowTest,
       ShowingTwiceGivesOneWindowThatKeepsTheDraftAcrossACloseAndNeverClosesWhileSending) {
    controller().show();
    // Called again before the clock runs, so the second request arrives while the first may still
    // be pending.
    controller().show();
    clock.runUntilIdle();
    EXPECT_EQ(feedbackWindows(), 1U);
    ASSERT_NE(controller().window(), nullptr);
    platform::Window* window = controller().window();
    EXPECT_EQ(window->chromeDump(),
              "style=titled,closable,fullSizeContentView toolbarStyle=automatic separator=automatic "
              "transparent titleHidden close=(7, 554, 14, 16) miniaturize=hidden zoom=hidden")
        << "a close button alone, in a clear bar";

    // snapshot() is edited as a local copy, and the change counts only once update() hands it back
    // to the session.
    FeedbackDraft draft = FeedbackFormSession::shared()->snapshot().draft;
    draft.message = "The orb flickers";
    FeedbackFormSession::shared()->update(draft);
    window->performClose();
    clock.runUntilIdle();
    EXPECT_EQ(controller().window(), nullptr);
    controller().show();
    clock.runUntilIdle();
    // Fetched again because the close ended the earlier window, so pointers taken from it must not
    // be used any more.
    ui::HostingWindow* host = controller().host();
    ASSERT_NE(host, nullptr);
    click(*host, "feedback-send");
    ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() == 1; }));
    EXPECT_EQ(transport->sent(0).message, "The orb flickers") << "the reopened sheet holds the draft";
    EXPECT_TRUE(controller().isSending());
    // The transport has not answered yet, so this close request must leave the window standing.
    controller().window()->performClose();
    clock.runUntilIdle();
    EXPECT_NE(controller().window(), nullptr) << "no closing while sending";

    // The receipt carries the request id of the message that was sent, as an answer to that very
    // send.
    transport->answer(FeedbackReceipt{"FB-1", transport->sent(0).requestID, false});
    clock.runUntilIdle();
    EXPECT_FALSE(controller().isSending());
    // Done both closes the window and empties the draft, unlike the plain close above, which kept
    // it.
    click(*host, "feedback-done");
    EXPECT_EQ(controller().window(), nullptr);
    EXPECT_EQ(FeedbackFormSession::shared()->snapshot().draft.message, "");
}

TEST_F(FeedbackWindowTest, EveryKeyTypedIntoTheEmptyEditorsReachesTheDraft) {
    ui::HostingWindow* host = showWithMessage("The orb flickers");
    ASSERT_NE(host, nullptr);
    click(*host, "feedback-email");
    typeText("anna@example.test");
    const FeedbackDraft draft = FeedbackFormSession::shared()->snapshot().draft;
    // The first key removes the placeholder. If that cost the editor its focus, the later keys
    // would be missing from the draft.
    EXPECT_EQ(draft.message, "The orb flickers") << "the placeholder going keeps the editor focused";
    EXPECT_EQ(draft.contact, "anna@example.test");
}

TEST_F(FeedbackWindowTest, ThePreviewOpenedFromTheFormShowsItsReportOnceItIsMade) {
    ui::HostingWindow* host = showWithMessage("The orb flickers");
    ASSERT_NE(host, nullptr);
    click(*host, "feedback-preview");
    ASSERT_NE(host->find("feedback-report"), nullptr) << host->dump();
    // The preview is there at once but its report comes later, so the test polls. Layout runs
    // before every look, so that the dump shows the current content.
    EXPECT_TRUE(testing::runMainUntil(
        [&] {
            host->layoutIfNeeded();
            return host->dump().find("Marlet diagnostic report v") != std::string::npos;
        },
        10))
        << host->dump();
}

TEST_F(FeedbackWindowTest, ThePreviewSaysTheReportStaysOnTheMacOnlyWhileNoReportIsSent) {
    const std::string note =
        "Prepared on this Mac and not sent yet: the server does not accept it yet. Names, "
        "paths, apps, and devices are replaced.";
    for (const bool sent : {false, true}) {
        // Replaced before the window is shown, so that the form opened in this pass works with
        // this value of reportSent.
        FeedbackService::factory() = [transport = transport, sent] {
            FeedbackService::Providers providers;
            providers.reportSent = sent;
            return std::make_shared<FeedbackService>(transport, providers);
        };
        ui::HostingWindow* host = showWithMessage("The orb flickers");
        ASSERT_NE(host, nullptr);
        click(*host, "feedback-preview");
        ASSERT_NE(host->find("feedback-report"), nullptr) << host->dump();
        // One comparison covers both passes: the note must be found when the report stays and must
        // be absent when it is sent.
        EXPECT_EQ(host->findText(note) != nullptr, !sent)
            << (sent ? "a report that goes" : "a report that stays");
        // Without this close the next pass would find the window already open, with the service of
        // this pass behind it.
        host->window().performClose();
        clock.runUntilIdle();
    }
}

} // namespace
} // namespace marlet
