// The account from the settings window: sign-in, sign-out and deletion with their questions, their
// completions (each back on the main queue, doing nothing once the controller is gone) and the one
// failure notice they share.
#include "account/AccountErrorWords.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "design/MarletDialog.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {
namespace {

// The trimmed address as the questions' first paragraph; none for no address or only blanks.
// The person's address, shown as it stands.
std::vector<InterfaceText> emailParagraph(const std::optional<std::string>& email) {
    // A missing address and a blank one both give an empty vector, so callers can append their own
    // text or test empty() without a special case.
    if (!email) {
        return {};
    }
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const std::size_t first = email->find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return {InterfaceText::verbatim(email->substr(first, email->find_last_not_of(blanks) - first + 1))};
}

} // namespace

// Reads the account afresh on each call. No account and a signed-out account give the same default
// value.
V4AccountInfo PrefsWindow::accountSummary() const {
    const std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    if (!account || !account->isSignedIn()) {
        return {};
    }
    // Being signed in without an address is still signed in: the result is {true, ""}, so signedIn
    // must be tested rather than the address.
    return {true, account->email().value_or(std::string())};
}

void PrefsWindow::refreshAccountInfo() {
    const V4AccountInfo info = accountSummary();
    // An unchanged summary is not set again, which makes repeated refreshes cheap to call.
    if (info != v4State_.info.get()) {
        v4State_.info.set(info);
    }
}

// Works in one direction: it raises the signed-in flag and closes the sheet, but leaves the flag
// alone when signed out. Lowering it is left to signedInAccount() and the completions.
void PrefsWindow::refreshAccount() {
    refreshAccountInfo();
    if (!v4State_.info.get().signedIn) {
        return;
    }
    state_.marletAccountSignedIn.set(true);
    closeSignInSheet();
}

void PrefsWindow::closeSignInSheet() {
    const std::optional<V4Overlay>& overlay = v4State_.overlay.get();
    // The kind is checked so that an overlay other than the sign-in sheet stays open.
    if (overlay && overlay->kind == V4Overlay::Kind::signin) {
        v4State_.setOverlay(std::nullopt);
    }
}

// Returns the action id of the dialog's answer, such as "signout" or "delete". Callers compare it
// with the ids given in the dialog builders below, so both places must change together.
std::string PrefsWindow::runOverWindow(const MarletDialogSpecification& dialog) {
    return MarletDialog::run(dialog, host_ ? host_->sharedWindow() : nullptr).action;
}

void PrefsWindow::showAccountFailure(const InterfaceText& paragraph) {
    (void)runOverWindow(MarletDialogSpecification::notice(
        TableText{"prefs.account.failed", "С аккаунтом не вышло"}, "exclamationmark.triangle", {paragraph}));
}

void PrefsWindow::showAccountFailure(MarletSupabaseAccountError error) {
    showAccountFailure(AccountErrorWords::describe(error));
}

// Wraps a member function as an account completion. The lifetime token is captured beside this and
// tested before this is used.
std::function<void(PrefsWindow::AccountOutcome)>
PrefsWindow::onMainQueue(void (PrefsWindow::*finish)(const AccountOutcome&)) {
    return [this, finish, alive = lifetime()](const AccountOutcome& result) {
        // The result is captured by value, since the reference may not outlive this callback. The
        // token is locked inside the queued block because the controller can go away between
        // queueing and running.
        platform::DispatchQueue::main().async([this, finish, alive, result] {
            if (alive.lock()) {
                (this->*finish)(result);
            }
        });
    };
}

// Takes one of four paths: a failure notice without an account, the account question when already
// signed in, a plain refresh while the keychain answer is pending, or a real sign-in.
void PrefsWindow::signIn() {
    if (!host_) {
        return;
    }
    const std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    if (!account) {
        showAccountFailure(MarletSupabaseAccountError::notConfigured);
        return;
    }
    if (account->isSignedIn()) {
        // The flag, sheet and summary are brought up to date before the question, so they are
        // right even if the answer is "cancel".
        state_.marletAccountSignedIn.set(true);
        closeSignInSheet();
        refreshAccountInfo();
        const std::string answer = runOverWindow(accountDialog(account->email()));
        if (answer == "signout") {
            account->signOut(onMainQueue(&PrefsWindow::signedOutFromDialog));
        } else if (answer == "manage") {
            v4State_.setPage(V4Page::account);
        }
        return;
    }
    // No sign-in is started while the keychain answer is awaited; the sheet just closes and the
    // summary is read again.
    if (account->awaitsKeychainAnswer()) {
        closeSignInSheet();
        refreshAccountInfo();
        return;
    }
    account->signIn(host_->sharedWindow(), onMainQueue(&PrefsWindow::signInFinished));
}

// Gate for signOut() and deleteAccount(). When it returns null it has already lowered the flag and
// refreshed the summary, so the caller can simply return.
std::shared_ptr<MarletSupabaseAccount> PrefsWindow::signedInAccount() {
    std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    if (account && account->isSignedIn()) {
        return account;
    }
    state_.marletAccountSignedIn.set(false);
    refreshAccountInfo();
    return nullptr;
}

void PrefsWindow::signOut() {
    const std::shared_ptr<MarletSupabaseAccount> account = signedInAccount();
    if (!account) {
        return;
    }
    // Any answer other than "signout" leaves the account untouched.
    if (runOverWindow(signOutDialog(account->email())) == "signout") {
        account->signOut(onMainQueue(&PrefsWindow::signOutFinished));
    }
}

void PrefsWindow::signOutFinished(const AccountOutcome& result) {
    if (!result) {
        showAccountFailure(result.error());
    } else {
        state_.marletAccountSignedIn.set(false);
        Log::write("account: signed out from settings");
    }
    // Runs after success and failure alike, so the summary follows the account's actual state.
    refreshAccountInfo();
}

void PrefsWindow::deleteAccount() {
    const std::shared_ptr<MarletSupabaseAccount> account = signedInAccount();
    if (!account) {
        return;
    }
    if (runOverWindow(deleteAccountDialog(account->email())) != "delete") {
        return;
    }
    services_.deleteAccount([this, alive = lifetime()](std::optional<InterfaceText> message) {
        if (alive.lock()) {
            deleteAccountFinished(message);
        }
    });
}

void PrefsWindow::deleteAccountFinished(const std::optional<InterfaceText>& message) {
    const std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    // The flag is read from the account instead of being inferred from the message, so it holds
    // whether or not deletion ended the session. It is set before the notice is shown.
    state_.marletAccountSignedIn.set(account && account->isSignedIn());
    // A message means failure, and its text becomes the notice's paragraph; an empty optional
    // shows nothing.
    if (message) {
        showAccountFailure(*message);
    }
    refreshAccountInfo();
}

void PrefsWindow::signedOutFromDialog(const AccountOutcome& result) {
    if (!result) {
        showAccountFailure(result.error());
        return;
    }
    state_.marletAccountSignedIn.set(false);
}

void PrefsWindow::signInFinished(const AccountOutcome& result) {
    // The sheet closes before the result is examined, so a failure notice doesn't appear over it.
    closeSignInSheet();
    refreshAccountInfo();
    if (!result) {
        showAccountFailure(result.error());
        return;
    }
    state_.marletAccountSignedIn.set(true);
}

// Unlike the two questions below, this one uses the address as its title and has no paragraphs.
// Without a usable address, the title falls back to the signed-in text.
MarletDialogSpecification PrefsWindow::accountDialog(const std::optional<std::string>& email) {
    std::vector<InterfaceText> title = emailParagraph(email);
    return MarletDialogSpecification::fromButtons(
        title.empty() ? InterfaceText(TableText{"prefs.account.signedIn", "Вход выполнен"}) : title.front(),
        "person.crop.circle", {},
        {{"manage", TableText{"prefs.account.manage", "Управлять аккаунтом ›"},
          MarletDialogRole::alternative},
         {"cancel", TableText{"prefs.dictationHistory.clear.cancel", "Отмена"}, MarletDialogRole::cancel},
         {"signout", TableText{"prefs.account.signOut", "Выйти"}, MarletDialogRole::secondary}});
}

MarletDialogSpecification PrefsWindow::signOutDialog(const std::optional<std::string>& email) {
    std::vector<InterfaceText> paragraphs = emailParagraph(email);
    // Appended after the address, if there is one, so the question has one or two paragraphs.
    paragraphs.emplace_back(V4Text("Your settings, history and dictionaries stay on this Mac."));
    return MarletDialogSpecification::fromButtons(
        V4Text("Sign out?"), "person.crop.circle", std::move(paragraphs),
        {{"cancel", V4Text("Cancel"), MarletDialogRole::cancel},
         {"signout", V4Text("Sign out"), MarletDialogRole::primary}});
}

MarletDialogSpecification PrefsWindow::deleteAccountDialog(const std::optional<std::string>& email) {
    std::vector<InterfaceText> paragraphs = emailParagraph(email);
    paragraphs.emplace_back(
        V4Text("Your Marlet account will be deleted for good. Everything on this Mac — settings, "
               "history and dictionaries — stays."));
    return MarletDialogSpecification::fromButtons(
        V4Text("Delete your account?"), "person.crop.circle.badge.xmark", std::move(paragraphs),
        {{"delete", V4Text("Delete account"), MarletDialogRole::destructive},
         {"cancel", V4Text("Cancel"), MarletDialogRole::cancel}});
}

} // namespace marlet
