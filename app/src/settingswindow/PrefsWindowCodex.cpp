// The AI route of the voice commands and the Codex sign-in of the person's ChatGPT route. Every check,
// start and cancel takes a new generation, so a late answer of an earlier step changes nothing.
#include "ai/CodexExecutable.hpp"
#include "ai/CodexRouteProbe.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Process.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

namespace {

// Carries the choice of voice command route through to a signed-in personal account. A status
// check hands its answer to codexLoginChecked, which may start a sign-in child; the end of that
// child leads to one more check, which is not interactive and so starts no further sign-in. The
// steps share codexLoginGeneration_, codexLoginProcess_ and the login state shown in the window.
// Callbacks hold a lifetime token and touch the controller only while it can still be locked.
bool codexChildRunning(const std::shared_ptr<platform::Process>& process) {
    return process && process->isRunning();
}

} // namespace

void PrefsWindow::setCommandRoute(bool personal) {
    // The cloud route is refused while the managed service is not ready; the personal route has no
    // such condition here.
    if (!personal && !state_.managedServiceReady.get()) {
        return;
    }
    // This must come before the check below, because checkCodexLogin returns at once while a
    // sign-in child is running.
    cancelCodexLogin();
    ScreenCommandRouteStore::setPersonalCodex(personal);
    state_.commandRoute.set(personal ? ScreenCommandRoute::personalCodex : ScreenCommandRoute::currentCloud);
    if (personal) {
        checkCodexLogin(true);
    }
}

void PrefsWindow::checkCodexLogin(bool interactive) {
    // A running sign-in reports through its own end. A new generation here would make that end
    // look stale, and codexLoginEnded would ignore it.
    if (codexChildRunning(codexLoginProcess_)) {
        return;
    }
    codexLoginGeneration_ = platform::Crypto::uuidString();
    state_.codexLoginState.set(CodexLoginState::checking);
    services_.checkCodexStatus(
        codexCheckTimeout,
        [this, alive = lifetime(), generation = codexLoginGeneration_, interactive](CodexLoginState found) {
            // The app's route follows what was found even when the window has moved on.
            CodexRouteProbe::record(found);
            if (alive.lock()) {
                codexLoginChecked(found, generation, interactive);
            }
        });
}

void PrefsWindow::codexLoginChecked(CodexLoginState found, const std::string& generation, bool interactive) {
    // If a check starts under generation A and a cancel then sets B, its answer arrives with A and
    // stops here, so the state shown is left alone.
    if (generation != codexLoginGeneration_) {
        return;
    }
    state_.codexLoginState.set(found);
    // An API key sign-in is treated like being signed out, since this route needs the ChatGPT
    // account.
    if (interactive && (found == CodexLoginState::signedOut || found == CodexLoginState::signedInAPIKey)) {
        startCodexLogin();
    }
}

void PrefsWindow::startCodexLogin() {
    if (codexChildRunning(codexLoginProcess_)) {
        return;
    }
    codexLoginGeneration_ = platform::Crypto::uuidString();
    state_.codexLoginState.set(CodexLoginState::signingIn);
    // A child that never started tells so at once; that is no end of a sign-in.
    auto started = std::make_shared<bool>(false);
    // The callback's bool is ignored: the result of a sign-in is read by a fresh status check
    // instead.
    codexLoginProcess_ = services_.startCodexLogin(
        [this, alive = lifetime(), generation = codexLoginGeneration_, started](bool) {
            if (*started && alive.lock()) {
                codexLoginEnded(generation);
            }
        });
    *started = true;
    // No process means the start failed. Whether the executable can be located decides between a
    // failed sign-in and an unavailable one.
    if (!codexLoginProcess_ && state_.codexLoginState.get() == CodexLoginState::signingIn) {
        state_.codexLoginState.set(CodexExecutable::locate() ? CodexLoginState::failed
                                                             : CodexLoginState::unavailable);
    }
}

void PrefsWindow::codexLoginEnded(const std::string& generation) {
    if (generation != codexLoginGeneration_) {
        return;
    }
    // Dropped before the check, which would otherwise return early if the child still counted as
    // running.
    codexLoginProcess_.reset();
    checkCodexLogin(false);
}

void PrefsWindow::cancelCodexLogin() {
    // Renewed before the child is terminated, so the end it reports is stale and starts no check.
    codexLoginGeneration_ = platform::Crypto::uuidString();
    if (codexChildRunning(codexLoginProcess_)) {
        codexLoginProcess_->terminate();
    }
    codexLoginProcess_.reset();
    if (state_.codexLoginState.get() == CodexLoginState::signingIn) {
        state_.codexLoginState.set(CodexLoginState::signedOut);
    }
}

void PrefsWindow::signOutChatGPT() {
    cancelCodexLogin();
    state_.codexLoginState.set(CodexLoginState::checking);
    // The check waits for the logout to finish and is not interactive; an interactive one would
    // find the person signed out and start a new sign-in at once.
    services_.codexLogout([this, alive = lifetime()] {
        if (alive.lock()) {
            checkCodexLogin(false);
        }
    });
    Log::write("my ChatGPT: signed out (by the person in Settings)");
}

void PrefsWindow::openCodexPage() {
    platform::Desktop::current().workspace().openURL(std::string(codexPageAddress));
}

} // namespace marlet
