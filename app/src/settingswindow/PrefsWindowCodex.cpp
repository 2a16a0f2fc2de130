// The Codex sign-in of the person's ChatGPT route, as the voice-command pages and the reload check it.
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Process.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// Least body: the process-wide record of the last known Codex state, and the sign-in that an
// interactive check starts when it finds the person signed out, are missing; a check only shows the
// state it finds.
void PrefsWindow::checkCodexLogin(bool interactive) {
    if (codexLoginProcess_ && codexLoginProcess_->isRunning()) {
        return;
    }
    codexLoginGeneration_ = platform::Crypto::uuidString();
    state_.codexLoginState.set(CodexLoginState::checking);
    services_.checkCodexStatus(
        codexCheckTimeout,
        [this, alive = lifetime(), generation = codexLoginGeneration_, interactive](CodexLoginState found) {
            if (alive.lock()) {
                codexLoginChecked(found, generation, interactive);
            }
        });
}

void PrefsWindow::codexLoginChecked(CodexLoginState found, const std::string& generation, bool) {
    if (generation == codexLoginGeneration_) {
        state_.codexLoginState.set(found);
    }
}

void PrefsWindow::cancelCodexLogin() {
    codexLoginGeneration_ = platform::Crypto::uuidString();
    if (codexLoginProcess_ && codexLoginProcess_->isRunning()) {
        codexLoginProcess_->terminate();
    }
    codexLoginProcess_.reset();
    if (state_.codexLoginState.get() == CodexLoginState::signingIn) {
        state_.codexLoginState.set(CodexLoginState::signedOut);
    }
}

} // namespace marlet
