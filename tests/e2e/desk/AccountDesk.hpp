#pragma once

#include "platform/ui/HostingWindow.hpp"
#include "tests/e2e/desk/FeedbackSteps.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"
#include "tests/support/AuthStandIn.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::testing {

namespace detail {
// The services' addresses in the process environment before the app's platform takes its copy, so
// the launch already offers what needs them (the status menu's feedback row); the earlier values
// are put back when the desk goes.
class AccountEnvironment {
protected:
    AccountEnvironment();
    ~AccountEnvironment();
    AccountEnvironment(const AccountEnvironment&) = delete;
    AccountEnvironment& operator=(const AccountEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> earlier_;
};
} // namespace detail

// The account's road on the settings desk: the stand-in authentication service at "auth.test" and
// the stand-in feedback endpoint at "feedback.test", both trusted and named to the app through its
// environment, whose browser signs in as "anna@example.test". The steps are the person's: the
// settings window's account page and its sign-in sheet, and the feedback steps' card and window.
class AccountDesk : detail::AccountEnvironment, public SettingsDesk {
public:
    static constexpr std::string_view email = "anna@example.test";
    static const std::string publishableKey;

    // `beforeLaunch` puts what a road needs in place before every launch, after the desk's own.
    explicit AccountDesk(std::function<void(DictationDesk&)> beforeLaunch = {});

    // The app, its worker and both stand-ins came up.
    bool ready();
    AuthStandIn& auth() { return auth_; }
    FeedbackSteps& feedback() { return feedback_; }

    // Runs the app until `done` holds, the stand-ins answering in real time; false after `seconds`
    // of the manual clock.
    bool settle(const std::function<bool()>& done, double seconds = 30);

    // Opens the settings window from the status menu on the account page.
    bool openAccountPage();
    // Signs in as the person does: the account page's "Sign in", then the sheet's "Continue with
    // Google", the browser signing in; true once the page shows the account.
    bool signIn();
    // Quits and launches again with the stored session held back until the person answers the
    // system's Keychain question, which stays open meanwhile; true once everything came up again.
    bool relaunchWithTheKeychainAsking();
    // The person allows the Keychain question; true once the app restored the session.
    bool allowTheKeychain();
    // Clicks the sign-in sheet's "Continue with Google" and waits until the sheet closed; false when
    // it never did.
    bool continueWithGoogle();
    // Clicks the view with this identifier or text in `host`; false when it shows none.
    bool clickIn(platform::ui::HostingWindow& host, std::string_view identifierOrText);
    // Types `text` into the field with this identifier in `host`, after clicking it.
    bool typeInto(platform::ui::HostingWindow& host, std::string_view identifier, std::string_view text);
    // Answers the next modal dialog with its button `id`; what it showed is kept for `lastDialog`.
    void answerNextDialog(std::string id);
    const std::string& lastDialog() const { return lastDialog_; }

private:
    AuthStandIn auth_;
    FeedbackSteps feedback_;
    std::string lastDialog_;
};

} // namespace marlet::testing
