// The account summary the settings window shows.
#include "account/MarletSupabaseAccount.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

V4AccountInfo PrefsWindow::accountSummary() const {
    const std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    if (!account || !account->isSignedIn()) {
        return {};
    }
    return {true, account->email().value_or(std::string())};
}

void PrefsWindow::refreshAccount() {
    const V4AccountInfo info = accountSummary();
    if (info != v4State_.info.get()) {
        v4State_.info.set(info);
    }
    if (!info.signedIn) {
        return;
    }
    state_.marletAccountSignedIn.set(true);
    const std::optional<V4Overlay>& overlay = v4State_.overlay.get();
    if (overlay && overlay->kind == V4Overlay::Kind::signin) {
        v4State_.setOverlay(std::nullopt);
    }
}

} // namespace marlet
