// The update controls: one automatic switch and one channel govern both the application updater and
// the own version check.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "models/UpdateSite.hpp"
#include "platform/desktop/Desktop.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

void PrefsWindow::toggleUpdateCheckAutomatic() {
    // The opposite of the shown value is stored, then read back, and the log quotes what was read.
    UpdateCheck::setAutomatic(!state_.updateCheckAutomatic.get());
    state_.updateCheckAutomatic.set(UpdateCheck::automatic());
    Log::write(std::string("update check: automatic ") + (state_.updateCheckAutomatic.get() ? "on" : "off") +
               " (by the person in Settings)");
    // Comes after the store, so the updater's schedule is set from the new value;
    // toggleUpdateChannel keeps the same order.
    services_.applyUpdaterSchedule();
}

void PrefsWindow::toggleUpdateChannel() {
    // Beta shown means a press chooses stable, and the other way round; the page then follows the
    // channel read back.
    UpdateChannels::store(state_.updateBeta.get() ? UpdateChannel::stable : UpdateChannel::beta);
    const UpdateChannel channel = UpdateChannels::current();
    state_.updateBeta.set(channel == UpdateChannel::beta);
    Log::write("updater: channel " + std::string(UpdateChannels::names.rawValue(channel)) +
               " (by the person in Settings)");
    services_.applyUpdaterSchedule();
}

void PrefsWindow::checkForUpdates() {
    // A running updater takes over the check, and the page's own status line is cleared so that
    // two results don't stand side by side.
    if (services_.updaterRunning()) {
        // The updater shows its own progress and result.
        state_.updateStatus.set(std::nullopt);
        services_.updaterCheckNow();
        return;
    }
    // Set before the check starts, so that a quick answer from updateCheckFinished is not
    // overwritten by the checking text.
    state_.updateStatus.set(TableText{"update.checking", "Проверяем…"});
    services_.checkVersionNow([this, alive = lifetime()](bool ok) {
        if (alive.lock()) {
            updateCheckFinished(ok);
        }
    });
}

void PrefsWindow::downloadUpdate() {
    if (services_.updaterRunning()) {
        services_.updaterCheckNow();
    } else {
        // Without a running updater the download is left to the browser.
        platform::Desktop::current().workspace().openURL(UpdateSite::downloadPageAddress());
    }
}

void PrefsWindow::updateCheckFinished(bool ok) {
    // The version is read even after a failed check, so the page goes on showing whatever
    // UpdateCheck still holds.
    state_.updateVersion.set(UpdateCheck::availableVersion());
    if (!ok) {
        state_.updateStatus.set(TableText{"update.failed", "Не удалось проверить. Попробуйте позже."});
    } else if (state_.updateVersion.get()) {
        // A found version is its own message, so the status line is emptied; the up-to-date text
        // is for a successful check that found none.
        state_.updateStatus.set(std::nullopt);
    } else {
        state_.updateStatus.set(TableText{"update.upToDate", "У вас последняя версия"});
    }
}

} // namespace marlet
