// The account's road as a person walks it, on the account desk: the settings window's account page
// signed out, the sign-in with Google through the stand-in browser, the account shown, feedback sent
// from the quick panel's card and from the feedback window, and the sign-out, on a Mac that speaks
// English like the run's own lines; each step printed with what it showed and the account's and
// feedback's log lines, and the place of the whole log.
#include "common/V4Text.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "platform/desktop/WebAuthenticationBrowser.hpp"
#include "platform/foundation/Environment.hpp"
#include "quick/QuickPanelController.hpp"
#include "tests/e2e/desk/AccountDesk.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <iostream>
#include <string>

using namespace marlet;
using marlet::testing::AccountDesk;
using marlet::testing::FeedbackSteps;
namespace DemoStory = marlet::testing::DemoStory;

namespace {

template <std::size_t N> std::string text(const char (&english)[N]) {
    return V4Text::localized(english);
}

// What the account's log lines since the last mark tell: where the session went.
void printAccountLines(AccountDesk& desk) {
    constexpr DemoStory::Kind accountKinds[] = {DemoStory::Kind::sessionStored, DemoStory::Kind::signedOut};
    for (const std::string& sentence : DemoStory::tell(desk.app().logSinceMark(), accountKinds)) {
        std::cout << "  " << sentence << '\n';
    }
    desk.app().markLog();
}

int fail(const std::string& why) {
    std::cerr << why << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage(
        "usage: account-demo [--log FILE]\n"
        "Signs in with Google from the settings window's account page, sends feedback from the quick "
        "panel's card and from the feedback window, and signs out, on the stand-in desktop with the "
        "stand-in account service and feedback endpoint; --log FILE keeps the app's whole log there.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = marlet::testing::DemoLog::Arguments::parse(argc, argv);
    if (!arguments || arguments->operand) {
        return usage.refuse();
    }
    // The Mac speaks English, as these lines do.
    AccountDesk desk(
        [](marlet::testing::DictationDesk&) { platform::Environment::current().set("LANGUAGE", "en"); });
    if (!desk.ready()) {
        return fail("the app or a stand-in service did not start");
    }
    auto& app = desk.app();
    app.markLog();

    if (!desk.openAccountPage() || !desk.window().findText(text("Sign in"))) {
        return fail("the account page did not offer the sign-in");
    }
    std::cout << "Settings opened on the account page: signed out, \"" << text("Sign in") << "\" offered\n";
    app.desktop.webAuthentication().script(platform::WebAuthenticationBrowser::Behaviour::signIn);
    if (!desk.click("account-sign-in") || !desk.continueWithGoogle() ||
        !desk.settle([&] { return desk.window().find("account-sign-out") != nullptr; })) {
        return fail("the sign-in with Google did not end signed in");
    }
    std::cout << "signed in with Google in the browser: the page shows "
              << (desk.window().findText("Anna") ? "\"Anna\"" : "no name") << " and \"" << AccountDesk::email
              << "\"\n";
    printAccountLines(desk);
    desk.closeWindow();

    if (!FeedbackSteps::sendFromQuickCard(app, "The orb flickers")) {
        return fail("the quick panel's feedback card got no answer");
    }
    std::cout << "feedback \"The orb flickers\" sent from the quick panel's card: "
              << QuickPanelController::shared().state().feedbackStep.get().text.resolved() << '\n';
    printAccountLines(desk);

    platform::ui::HostingWindow* host = FeedbackSteps::openWindow(app);
    if (!host || !desk.clickIn(*host, text("Idea")) ||
        !desk.typeInto(*host, "feedback-message", "The shortcut could show in the menu") ||
        !desk.clickIn(*host, "feedback-send") ||
        !desk.settle([&] { return host->find("feedback-reference") != nullptr; })) {
        return fail("the feedback window did not send the idea");
    }
    std::cout << "an idea sent from the feedback window opened from the status menu\n";
    printAccountLines(desk);
    (void)desk.clickIn(*host, "feedback-done");

    if (!desk.openAccountPage()) {
        return fail("the account page did not open again");
    }
    desk.answerNextDialog("signout");
    if (!desk.click("account-sign-out") ||
        !desk.settle([&] { return desk.window().find("account-sign-in") != nullptr; })) {
        return fail("the sign-out did not end signed out");
    }
    std::cout << "signed out after the question \"" << text("Sign out?") << "\": \"" << text("Sign in")
              << "\" offered again\n";
    printAccountLines(desk);
    return marlet::testing::DemoLog::keepAndName(arguments->log, std::cout) ? 0 : 1;
}
