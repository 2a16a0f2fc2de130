#include "tests/e2e/desk/AccountDesk.hpp"

#include "account/MarletSupabaseConfiguration.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "platform/desktop/WebAuthenticationBrowser.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/ui/Hosting.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <cstdlib>
#include <utility>

namespace marlet::testing {

// Built at program start and read by the AccountEnvironment constructor, so no desk may be a
// global in another source file, where it could be constructed first.
const std::string AccountDesk::publishableKey =
    std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "accountdesk0123";

namespace detail {

AccountEnvironment::AccountEnvironment() {
    const std::pair<const char*, std::string> variables[] = {
        {"SUPABASE_URL", "https://auth.test"},
        {"SUPABASE_PUBLISHABLE_KEY", AccountDesk::publishableKey},
        {FeedbackSteps::endpointVariable.data(), std::string(FeedbackSteps::endpoint)}};
    for (const auto& [name, value] : variables) {
        const char* was = std::getenv(name);
        // Copied into a string at once, because the setenv below may invalidate what getenv
        // returned. An unset variable is kept as nullopt, distinct from one set to empty text.
        earlier_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
}

// As the first base this is destroyed last, so the variables stay in place until the settings desk
// is gone.
AccountEnvironment::~AccountEnvironment() {
    for (const auto& [name, value] : earlier_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

} // namespace detail

AccountDesk::AccountDesk(std::function<void(DictationDesk&)> beforeLaunch)
    : SettingsDesk(std::nullopt, true, std::move(beforeLaunch)),
      auth_(AUTH_STANDIN_PATH, app().home() / "standins/auth", publishableKey),
      feedback_(app().home() / "standins/feedback") {
    auth_.script({{"user", {{"id", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13"}, {"email", std::string(email)}}}});
}

bool AccountDesk::ready() {
    platform::Http& http = platform::Http::shared();
    return app().ready() && auth_.reachThrough(http) && feedback_.reach();
}

bool AccountDesk::settle(const std::function<bool()>& done, double seconds) {
    return app().pace(done, seconds);
}

bool AccountDesk::openAccountPage() {
    if (!openFromStatusMenu()) {
        return false;
    }
    // The menu only brings up the window; the page is then chosen by a direct call, not by a
    // click.
    PrefsWindow::shared().show(V4Page::account);
    app().clock.runUntilIdle();
    return PrefsWindow::shared().v4State().page() == V4Page::account;
}

bool AccountDesk::signIn() {
    if (!openAccountPage() || !click("account-sign-in")) {
        return false;
    }
    // Must come before continueWithGoogle, whose click sets the browser going.
    app().desktop.webAuthentication().script(platform::WebAuthenticationBrowser::Behaviour::signIn);
    // The sheet closes as the sign-in's end refreshes the page.
    return continueWithGoogle() && window().find("account-sign-out") != nullptr;
}

bool AccountDesk::relaunchWithTheKeychainAsking() {
    // The hold is placed in the hook, before the launch, so that the app's own start already meets
    // the unanswered question.
    relaunch([](DictationDesk&) {
        platform::SecretStore::shared().requireAnswer(
            {MarletSupabaseKeychainStore().service(), std::string(MarletSupabaseKeychainStore::account)});
    });
    return ready();
}

bool AccountDesk::allowTheKeychain() {
    if (!platform::SecretStore::shared().answerDialog(platform::SecretStore::Answer::allow)) {
        return false;
    }
    // Has to match the app's log wording from its first character, after the time. It is sought
    // since the last markLog, so an earlier restore after that mark would satisfy the wait at
    // once.
    const std::string restored =
        "account/session: restored the Supabase session from Keychain after macOS released it";
    return settle([&] { return !app().logSinceMarkStarting(restored).empty(); });
}

bool AccountDesk::continueWithGoogle() {
    if (!click("signin-google")) {
        return false;
    }
    // A closed sheet alone does not prove a sign-in, which is why signIn also looks for the
    // sign-out button.
    return settle([&] { return window().find("settings-signin") == nullptr; });
}

bool AccountDesk::clickIn(platform::ui::HostingWindow& host, std::string_view identifierOrText) {
    platform::ui::Node* node = host.find(identifierOrText);
    if (!node) {
        // An identifier wins over a visible text; the text is tried only when no identifier
        // matches.
        node = host.findText(identifierOrText);
    }
    if (!node) {
        return false;
    }
    const platform::Rect frame = node->frame();
    app().desktop.inputEvents().click(
        host.screenPoint({frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2}));
    app().clock.runUntilIdle();
    return true;
}

bool AccountDesk::typeInto(platform::ui::HostingWindow& host, std::string_view identifier,
                           std::string_view text) {
    // The click comes first because typeText names no field.
    if (!clickIn(host, identifier)) {
        return false;
    }
    app().desktop.inputEvents().typeText(text);
    app().clock.runUntilIdle();
    return true;
}

// Call this before the step that opens the dialog. The id "signout" clicks
// "marlet-dialog-signout". Without a key window or a host for it, nothing is clicked and
// lastDialog_ keeps its earlier text.
void AccountDesk::answerNextDialog(std::string id) {
    app().desktop.application().whenNextModalRuns([this, id = std::move(id)] {
        auto key = app().desktop.windows().keyWindow();
        if (!key) {
            return;
        }
        auto dialog = platform::ui::Hosting::current().hostOf(*key);
        if (!dialog) {
            return;
        }
        // Dumped before the click, which may close the dialog.
        lastDialog_ = dialog->dump();
        clickIn(*dialog, "marlet-dialog-" + id);
    });
}

} // namespace marlet::testing
