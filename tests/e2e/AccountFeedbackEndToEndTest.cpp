// A person's road through the account and feedback on the stand-in desktop: sign in with Google from
// the settings window, send feedback from the quick panel's card and from the feedback window (the
// endpoint first refusing it), sign out; nothing secret or personal left in the log, the defaults or
// the output.

#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/StoredSession.hpp"
#include "common/V4Text.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "platform/desktop/WebAuthenticationBrowser.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "quick/QuickPanelController.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/AccountDesk.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace marlet;
using marlet::testing::AccountDesk;
using marlet::testing::FeedbackSteps;

namespace {

using Json = nlohmann::json;

std::optional<StoredSession> storedSession() {
    auto item = platform::SecretStore::shared().attributes(
        {MarletSupabaseKeychainStore().service(), std::string(MarletSupabaseKeychainStore::account)});
    return item ? StoredSession::decoded(item->data) : std::nullopt;
}

class AccountFeedbackEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << desk.auth().program().standardError()
                                  << desk.feedback().standIn().program().standardError();
    }
    std::vector<Json> sent() { return desk.feedback().submissions(); }
    template <std::size_t N> std::string text(const char (&english)[N]) { return V4Text::localized(english); }

    AccountDesk desk;
};

TEST_F(AccountFeedbackEndToEndTest, SignInSendFeedbackFromTheCardAndTheWindowAndSignOutLeaveNoSecret) {
    auto& app = desk.app();

    // Signed out, the account page offers the sign-in; the browser signs in as Anna.
    ASSERT_TRUE(desk.openAccountPage());
    ASSERT_NE(desk.window().findText(text("Sign in")), nullptr) << desk.window().dump();
    ASSERT_TRUE(desk.click("account-sign-in"));
    ASSERT_NE(desk.window().find("settings-signin"), nullptr) << desk.window().dump();
    app.desktop.webAuthentication().script(platform::WebAuthenticationBrowser::Behaviour::signIn);
    ASSERT_TRUE(desk.continueWithGoogle()) << desk.auth().program().standardError();
    ASSERT_TRUE(desk.settle([&] { return desk.window().find("account-sign-out") != nullptr; }))
        << desk.window().dump();
    EXPECT_NE(desk.window().findText("Anna"), nullptr);
    EXPECT_NE(desk.window().findText(AccountDesk::email), nullptr);
    EXPECT_NE(desk.window().find("account-manage-on-website"), nullptr);
    const auto session = storedSession();
    ASSERT_TRUE(session) << "the Keychain item holds the session";
    EXPECT_EQ(session->email, AccountDesk::email);
    const std::string bearer = session->accessToken;
    desk.closeWindow();

    // The quick panel's card sends its text without a report; a new draft waits under a new id.
    const platform::Uuid cardRequest = FeedbackFormSession::shared()->snapshot().requestID;
    ASSERT_TRUE(FeedbackSteps::sendFromQuickCard(app, "The orb flickers"));
    ASSERT_EQ(sent().size(), 1U) << desk.feedback().standIn().program().standardError();
    EXPECT_EQ(sent()[0]["message"], "The orb flickers");
    EXPECT_EQ(sent()[0]["category"], "bug");
    EXPECT_TRUE(sent()[0].contains("diagnostics"));
    EXPECT_FALSE(sent()[0].contains("diagnostic_report"));
    const auto& card = QuickPanelController::shared().state().feedbackStep.get();
    EXPECT_EQ(card.step, QuickPanelState::FeedbackCardStep::Case::sent);
    EXPECT_TRUE(card.text.resolved().starts_with("FB-")) << card.text.resolved();
    EXPECT_EQ(FeedbackFormSession::shared()->snapshot().draft.message, "");
    EXPECT_NE(FeedbackFormSession::shared()->snapshot().requestID, cardRequest);

    // The window from the status menu: an idea with an address, previewed trimmed with its report.
    platform::ui::HostingWindow* host = FeedbackSteps::openWindow(app);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(desk.clickIn(*host, text("Idea")));
    ASSERT_TRUE(desk.typeInto(*host, "feedback-message", "  The shortcut could show in the menu \n"));
    ASSERT_TRUE(desk.typeInto(*host, "feedback-email", " anna@example.test "));
    ASSERT_TRUE(desk.clickIn(*host, "feedback-preview"));
    ASSERT_NE(host->find("feedback-report"), nullptr) << host->dump();
    const std::string preview = host->dump();
    EXPECT_NE(preview.find("The shortcut could show in the menu\""), std::string::npos) << preview;
    EXPECT_NE(host->findText(AccountDesk::email), nullptr);
    EXPECT_EQ(preview.find(app.home().string()), std::string::npos) << "no home path in the report";
    EXPECT_NE(preview.find("app: version=" MARLET_PROJECT_VERSION " commit="), std::string::npos)
        << "the report names the build's version";
    EXPECT_EQ(preview.find("commit=- "), std::string::npos) << "and its commit";

    // The endpoint refuses it first; every field stays, also across a close and a reopen.
    desk.feedback().standIn().script({{"submit", {{{"status", 503}}, "own"}}});
    ASSERT_TRUE(desk.clickIn(*host, "feedback-send"));
    ASSERT_TRUE(desk.settle([&] { return !FeedbackWindowController::shared().isSending(); }));
    EXPECT_NE(host->findText(text("Marlet did not accept the message. Your draft is kept until you "
                                  "quit Marlet — try again later.")),
              nullptr)
        << host->dump();
    FeedbackWindowController::shared().window()->performClose();
    app.clock.runUntilIdle();
    host = FeedbackSteps::openWindow(app);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(FeedbackFormSession::shared()->snapshot().draft.message,
              "  The shortcut could show in the menu \n");
    ASSERT_TRUE(desk.clickIn(*host, "feedback-send"));
    ASSERT_TRUE(desk.settle([&] { return host->find("feedback-reference") != nullptr; })) << host->dump();
    ASSERT_EQ(sent().size(), 3U);
    EXPECT_EQ(sent()[1]["request_id"], sent()[2]["request_id"]) << "the repeat is known to the server";
    EXPECT_EQ(sent()[2]["category"], "idea");
    EXPECT_EQ(sent()[2]["contact"], AccountDesk::email);
    ASSERT_TRUE(desk.clickIn(*host, "feedback-done"));
    EXPECT_EQ(FeedbackWindowController::shared().window(), nullptr);
    EXPECT_EQ(app.desktop.application().activationPolicy(), platform::ActivationPolicy::accessory)
        << "the Dock icon goes with the last window";

    // Signing out asks with the address, ends the session with its bearer and forgets the item.
    ASSERT_TRUE(desk.openAccountPage());
    desk.answerNextDialog("signout");
    ASSERT_TRUE(desk.click("account-sign-out"));
    ASSERT_TRUE(desk.settle([&] { return desk.window().find("account-sign-in") != nullptr; }))
        << desk.window().dump();
    EXPECT_NE(desk.lastDialog().find(text("Sign out?")), std::string::npos) << desk.lastDialog();
    EXPECT_NE(desk.lastDialog().find(AccountDesk::email), std::string::npos);
    EXPECT_FALSE(storedSession());
    const auto logouts = desk.auth().journalOf("logout");
    ASSERT_EQ(logouts.size(), 1U);
    EXPECT_EQ(logouts[0]["headers"].value("Authorization", ""), "Bearer " + bearer);
    EXPECT_FALSE(app.logSinceMarkStarting("account: signed out from settings").empty());

    // Nothing secret or personal in the log or the stored defaults.
    std::set<std::string> secrets = desk.auth().secrets();
    secrets.insert("The orb flickers");
    secrets.insert("The shortcut could show in the menu");
    const std::string defaults = desk.defaultsFile().dump();
    for (const std::string& secret : secrets) {
        for (const std::string& line : marlet::testing::AppDesk::logLines()) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        EXPECT_EQ(defaults.find(secret), std::string::npos) << secret;
    }
}

} // namespace
