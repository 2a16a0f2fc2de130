/*
 * Drives sign-in, sign-out and account deletion over a shown settings window and checks the
 * dialogs, the signed-in flag, the account summary and the log. A test configures the account,
 * queues an answer for the next modal dialog and then calls the action. The dialog runs inside
 * that call, so the answer must be queued first. Completions are also called directly, with a
 * success or an error, to reach outcomes without a browser or a server. The flag is often set to
 * disagree with the account on purpose, so that a fresh read of the account shows.
 */
#include "account/MarletSupabaseKeychainStore.hpp"
#include "design/MarletDialog.hpp"
#include "platform/desktop/WebAuthenticationBrowser.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/ui/Hosting.hpp"
#include "settings/V4Overlay.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using platform::WebAuthenticationBrowser;
using ::testing::ElementsAre;

// The account actions over a shown settings window; each question is answered by the test, which
// keeps what the dialog showed.
class PrefsWindowAccountTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowAccountTest() {
        // Work queued by showing the window is run to its end here, so a test's own calls start
        // from a settled state.
        controller->show();
        clock.runUntilIdle();
    }
    ~PrefsWindowAccountTest() override {
        // One test destroys the controller itself, and a controller may have no host, so both are
        // checked before the window is closed.
        if (controller && controller->host()) {
            controller->host()->window().performClose();
        }
    }
    // Both references belong to the current controller and must not be used after
    // controller.reset().
    PrefsState& model() { return controller->state(); }
    V4State& v4() { return controller->v4State(); }
    // The next dialog is answered with the button `id`; what it showed lands in `shown`.
    void answerNext(std::string id) {
        // The handler runs after answerNext has returned, so the id is captured by value. The dump
        // is taken before the click, since the click answers the dialog.
        desktop.application().whenNextModalRuns([this, id] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            platform::ui::HostingWindow& dialog = *platform::ui::Hosting::current().hostOf(*key);
            shown.push_back(dialog.dump());
            click(dialog, "marlet-dialog-" + id);
        });
    }
    static std::vector<std::string> ids(const MarletDialogSpecification& dialog) {
        std::vector<std::string> found;
        for (const MarletDialogAction& action : dialog.actions) {
            found.push_back(action.id);
        }
        return found;
    }

    std::vector<std::string> shown;
};

TEST_F(PrefsWindowAccountTest, TheQuestionsNameATrimmedAddressOnlyAndKeepTheirDefaults) {
    struct Case {
        std::optional<std::string> email;
        std::vector<std::string> first; // the questions' paragraphs before their own
    };
    // No address and an address of white space alone give the same dialogs; the third case loses
    // its surrounding spaces and line break.
    const Case cases[] = {
        {std::nullopt, {}}, {" \t\n", {}}, {"  person@example.com\n", {"person@example.com"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.value_or("none"));
        const MarletDialogSpecification account = PrefsWindow::accountDialog(c.email);
        EXPECT_EQ(account.title.resolved(), c.first.empty() ? "Signed in" : c.first.front());
        EXPECT_TRUE(account.paragraphs.empty());
        for (const MarletDialogSpecification& question :
             {PrefsWindow::signOutDialog(c.email), PrefsWindow::deleteAccountDialog(c.email)}) {
            // With an address there are 1 + 1 = 2 paragraphs, the address first. Without one, only
            // the question's own paragraph remains.
            EXPECT_EQ(question.paragraphs.size(), c.first.size() + 1);
            EXPECT_EQ(question.paragraphs.front().resolved(),
                      c.first.empty() ? question.paragraphs.back().resolved() : c.first.front());
        }
    }
    const MarletDialogSpecification account = PrefsWindow::accountDialog("person@example.com");
    // The cancel button is not among the actions: it is named apart in cancelAction, so the list
    // holds the other two, in order.
    EXPECT_THAT(ids(account), ElementsAre("manage", "signout"));
    EXPECT_TRUE(account.actions.front().leading) << "manage is the footer's leading link";
    EXPECT_EQ(account.cancelAction, "cancel");
    const MarletDialogSpecification signOut = PrefsWindow::signOutDialog(std::nullopt);
    EXPECT_EQ(signOut.defaultAction, "signout") << "Return signs out";
    EXPECT_EQ(signOut.cancelAction, "cancel");
    const MarletDialogSpecification deletion = PrefsWindow::deleteAccountDialog(std::nullopt);
    EXPECT_EQ(deletion.defaultAction, deletion.cancelAction) << "Return does not delete";
    EXPECT_EQ(deletion.cancelAction, "cancel");
    EXPECT_THAT(ids(deletion), ElementsAre("delete"));
    EXPECT_TRUE(deletion.actions.front().destructive);
    EXPECT_FALSE(deletion.actions.front().primary);
}

TEST_F(PrefsWindowAccountTest, SignInWhileSignedInShowsTheAccountDialogWhoseManageOpensTheAccountPage) {
    configureAccount(true);
    // The sign-in sheet is put up first so that its removal by signIn() can be seen below.
    v4().setOverlay(V4Overlay::signin());
    answerNext("manage");
    controller->signIn();
    // Nothing is drained between signIn() and this line: the dialog has been shown and answered
    // before signIn() returns.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("person@example.com"), std::string::npos) << shown[0];
    EXPECT_EQ(v4().overlay.get(), std::nullopt);
    EXPECT_TRUE(model().marletAccountSignedIn.get());
    EXPECT_EQ(v4().info.get(), (V4AccountInfo{true, "person@example.com"}));
    EXPECT_EQ(v4().page(), V4Page::account);
    EXPECT_TRUE(desktop.webAuthentication().starts().empty()) << "no second sign-in";
}

TEST_F(PrefsWindowAccountTest, SignInWhileTheKeychainAsksStartsNothingAndEndsTheSheet) {
    configureAccount(true);
    platform::SecretStore::shared().requireAnswer(
        {MarletSupabaseKeychainStore().service(), std::string(MarletSupabaseKeychainStore::account)});
    ASSERT_TRUE(account->awaitsKeychainAnswer());
    v4().setOverlay(V4Overlay::signin());
    // The count of presentations is compared because no answer is queued; the expected result is
    // that no dialog opens.
    const std::int64_t asked = MarletDialog::presentationCount();
    controller->signIn();
    EXPECT_EQ(v4().overlay.get(), std::nullopt);
    EXPECT_EQ(MarletDialog::presentationCount(), asked);
    EXPECT_TRUE(desktop.webAuthentication().starts().empty());
    // An account whose keychain entry still waits for an answer is shown as signed out, although
    // it was configured as signed in.
    EXPECT_FALSE(model().marletAccountSignedIn.get());
}

TEST_F(PrefsWindowAccountTest, AFailedSignInShowsTheNoticeAndLeavesASheetThePersonChanged) {
    configureAccount(false);
    desktop.webAuthentication().script(WebAuthenticationBrowser::Behaviour::close);
    v4().setOverlay(V4Overlay::models()); // the person moved on from the sign-in sheet
    answerNext("ok");
    controller->signIn();
    // The browser's outcome arrives as queued work, so the notice appears only once the clock has
    // been run.
    clock.runUntilIdle();
    ASSERT_EQ(desktop.webAuthentication().starts().size(), 1u);
    ASSERT_EQ(shown.size(), 1u) << "the failure notice";
    EXPECT_NE(shown[0].find("Something went wrong with the account"), std::string::npos) << shown[0];
    // Only the sign-in sheet may be ended by a sign-in. The models sheet that replaced it stays,
    // unlike the sheet in the tests above.
    EXPECT_EQ(v4().overlay.get(), V4Overlay::models());
    EXPECT_FALSE(model().marletAccountSignedIn.get());

    controller->signInFinished({});
    EXPECT_TRUE(model().marletAccountSignedIn.get()) << "only a success signs in";
}

TEST_F(PrefsWindowAccountTest, ASignOutAnsweredCancelChangesAndLogsNothing) {
    configureAccount(true);
    // The flag is set by hand so that a sign-out which went ahead would show as a change to false.
    model().marletAccountSignedIn.set(true);
    const std::vector<std::string> before = logLines();
    answerNext("close"); // Escape's answer
    controller->signOut();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(model().marletAccountSignedIn.get());
    EXPECT_TRUE(account->isSignedIn());
    EXPECT_EQ(logLines(), before);
}

TEST_F(PrefsWindowAccountTest, TheSignOutsCompletionLogsOnSuccessAndKeepsTheFlagOnFailure) {
    configureAccount(false);
    model().marletAccountSignedIn.set(true);
    answerNext("ok");
    // The error keeps the flag true and opens a notice, answered with "ok". The empty result
    // passed further down is the success case of the same type.
    controller->signOutFinished(std::unexpected(MarletSupabaseAccountError::transportUnavailable));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(model().marletAccountSignedIn.get());
    EXPECT_EQ(logCount("account: signed out from settings"), 0);
    controller->signOutFinished({});
    EXPECT_FALSE(model().marletAccountSignedIn.get());
    EXPECT_EQ(logCount("account: signed out from settings"), 1);

    // The flag is raised again so that the second way of signing out has something to clear. It
    // must clear it without adding to the count of 1.
    model().marletAccountSignedIn.set(true);
    controller->signedOutFromDialog({});
    EXPECT_FALSE(model().marletAccountSignedIn.get());
    EXPECT_EQ(logCount("account: signed out from settings"), 1) << "the dialog's sign-out writes no line";
}

TEST_F(PrefsWindowAccountTest, DeletingWithTheSessionGoneAsksNothing) {
    configureAccount(false);
    // The flag says signed in while the account has no session. deleteAccount() goes by the
    // account: it asks nothing and corrects the flag and the summary.
    model().marletAccountSignedIn.set(true);
    const std::int64_t asked = MarletDialog::presentationCount();
    controller->deleteAccount();
    EXPECT_EQ(MarletDialog::presentationCount(), asked);
    EXPECT_TRUE(deletions.empty());
    EXPECT_FALSE(model().marletAccountSignedIn.get());
    EXPECT_FALSE(v4().info.get().signedIn);
}

TEST_F(PrefsWindowAccountTest, AConfirmedDeletionReadsTheSignInBackAndALateOneDoesNothing) {
    configureAccount(true);
    // The flag starts false against a signed-in account. It can only become true below if the
    // failed deletion reads the account again.
    model().marletAccountSignedIn.set(false);
    answerNext("close"); // Escape's answer
    controller->deleteAccount();
    EXPECT_TRUE(deletions.empty()) << "Escape deletes nothing";

    answerNext("delete");
    controller->deleteAccount();
    ASSERT_EQ(deletions.size(), 1u);
    answerNext("ok");
    // The fixture keeps each deletion's completion in deletions; calling one with a text reports a
    // failure, and that text has to reach the notice.
    deletions[0](InterfaceText::verbatim("The server refused"));
    // Three dialogs so far: the question left by Escape, the question confirmed, and the failure
    // notice at index 2.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[2].find("The server refused"), std::string::npos) << shown[2];
    EXPECT_TRUE(model().marletAccountSignedIn.get()) << "a deletion that failed before the sign-out";

    answerNext("delete");
    controller->deleteAccount();
    ASSERT_EQ(deletions.size(), 2u);
    controller->host()->window().performClose();
    // The completion outlives its controller here. It must find out that the controller is gone
    // before using it, and must open no notice.
    controller.reset();
    const std::int64_t asked = MarletDialog::presentationCount();
    deletions[1](InterfaceText::verbatim("late"));
    EXPECT_EQ(MarletDialog::presentationCount(), asked);
}

TEST_F(PrefsWindowAccountTest, AnUnchangedSummaryIsNotPublished) {
    configureAccount(true);
    int writes = 0;
    auto subscription = v4().info.observe([&](const V4AccountInfo&) { ++writes; });
    controller->refreshAccountInfo();
    // The first refresh publishes the signed-in summary. A field tells its observers even of an
    // equal write, so the controller has to compare before it sets, or the later calls would raise
    // this count.
    EXPECT_EQ(writes, 1);
    controller->refreshAccountInfo();
    controller->deleteAccountFinished(std::nullopt);
    EXPECT_EQ(writes, 1);
}

} // namespace
} // namespace marlet
