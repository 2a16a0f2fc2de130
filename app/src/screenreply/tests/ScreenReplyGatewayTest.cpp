// The screen reply with its real context and the real replies client, against the stand-in gateway.
#include "ai/tests/SignedInGateway.hpp"
#include "platform/desktop/TextField.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;

// The same text fills the mail field and is expected back in the request body, which shows that
// the selection arrives there unaltered.
const std::string letterText = "Добрый день! Пришлите, пожалуйста, счёт за март до пятницы. Спасибо, Анна.";

// The live services are kept except for the callbacks that would show something. Those write into
// the members below, which the tests read once a run has ended.
class ScreenReplyGatewayTest : public testing::AppTest {
protected:
    ScreenReplyGatewayTest() {
        (void)platform::Defaults::standard().set(ScreenReplyAutoInsertPolicy::key, false);
        mail = launchEditor("com.apple.mail", "Mail");
        mail.app->modify([&] {
            mail.field->setValue(letterText);
            // Selecting everything makes the whole letter the context, taken from the selection
            // and not from the window.
            mail.field->selectAll();
        });
    }
    void SetUp() override { cloud.signIn(clock); }

    ScreenReplyCoordinator::Services services() {
        auto s = ScreenReplyCoordinator::Services::live();
        s.presentFailure = [this](const InterfaceText& message, bool, bool settings) {
            failure = message.resolved();
            failureShowsSettings = settings;
        };
        s.presentScreenReply = [this](const QuickReplyResult& reply, int, const std::string& caption,
                                      std::size_t, bool, bool) {
            shown = reply;
            shownCaption = caption;
        };
        s.showStreaming = [](const std::string&, const std::string&, std::function<void()>) {};
        s.closeResultWindow = [] {};
        s.showRecognizingReset = [] {};
        s.showSucceeded = [] {};
        s.flashBarWarning = [] {};
        return s;
    }
    bool ended() {
        // Generation continues after run returns, so the main queue must be pumped before shown or
        // failure is read.
        return marlet::testing::runMainUntil([&] { return !coordinator.isGenerating(); }, 30);
    }

    Editor mail;
    marlet::testing::SignedInGateway cloud{home() / "gateway"};
    std::optional<QuickReplyResult> shown;
    std::string shownCaption;
    std::optional<std::string> failure;
    bool failureShowsSettings = false;
    // Declared last: members are built in order and destroyed in reverse, so the values its
    // callbacks write to through this exist before the coordinator and outlive it.
    ScreenReplyCoordinator coordinator{services()};
};

TEST_F(ScreenReplyGatewayTest, TheSelectionGoesOutAndTheStreamedReplyIsShownForReview) {
    // The two streamed pieces join to exactly the final reply, so the stream and its closing
    // fields agree.
    cloud.answerWithStream({"Добрый день, Анна! ", "Счёт пришлю до пятницы."},
                           {{"action_title", "Ответ"},
                            {"reply", "Добрый день, Анна! Счёт пришлю до пятницы."},
                            {"output_language", "ru"},
                            {"needs_confirmation", false},
                            {"warning", ""}});
    coordinator.run(ReplyTaskKind::reply, "ответь что пришлю",
                    ReplyTarget{mail.pid(), "com.apple.mail", "Mail"});
    ASSERT_TRUE(coordinator.isGenerating());
    ASSERT_TRUE(ended()) << cloud.gateway.program().standardError();
    ASSERT_TRUE(shown) << failure.value_or("");
    EXPECT_EQ(shown->reply, "Добрый день, Анна! Счёт пришлю до пятницы.");
    // A default context with only the app name set yields the expected caption, which keeps its
    // wording out of the test.
    ScreenContext selection;
    selection.appName = "Mail";
    EXPECT_EQ(shownCaption, selection.caption());
    const auto journal = cloud.gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    // The journal holds the request body as a string, hence the second parse.
    const auto body = nlohmann::json::parse(journal[0]["body"].get<std::string>());
    EXPECT_EQ(body["mode"], "reply");
    EXPECT_EQ(body["intent"], "ответь что пришлю");
    EXPECT_EQ(body["context"]["text"], letterText);
    // The setting turned off in the constructor is the first reason that applies, so it is the one
    // logged.
    EXPECT_THAT(logLinesStarting("Screen reply: preview — "),
                ::testing::ElementsAre("Screen reply: preview — setting is off"));
}

TEST_F(ScreenReplyGatewayTest, TheGatewaysRefusalOffersTheSettingsAndACutStreamDoesNot) {
    const ReplyTarget target{mail.pid(), "com.apple.mail", "Mail"};
    cloud.gateway.script(
        {{"answers",
          {{{"status", 503}, {"body", nlohmann::json{{"error", {{"code", "overloaded"}}}}.dump()}}}}});
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    ASSERT_TRUE(ended());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failureShowsSettings) << *failure;
    EXPECT_FALSE(shown);

    // Cleared so that the second run cannot pass on the failure left by the first; the coordinator
    // is idle again and can be reused.
    failure.reset();
    // One delta arrives and the stream breaks before any closing event. The partial text must not
    // be presented as a reply, and the settings would not help with a lost connection.
    cloud.gateway.script(
        {{"answers",
          {{{"body", "event: operation.text_delta\ndata: {\"delta\": \"Да\"}\n\n"}, {"end", "cut"}}}}});
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    ASSERT_TRUE(ended());
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failureShowsSettings) << *failure;
    EXPECT_FALSE(shown);
}

} // namespace
} // namespace marlet
