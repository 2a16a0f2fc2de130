#include "shell/SettingsWindowLink.hpp"

#include "settings/SettingsWindowOpener.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet::SettingsWindowLink {

void install() {
    auto& opener = SettingsWindowOpener::shared();
    opener.show = [](std::optional<V4Page> page) { PrefsWindow::shared().show(page); };
    opener.openStatistics = [] { PrefsWindow::shared().openStatistics(); };
    opener.downloads = [] {
        const PrefsState& st = PrefsWindow::shared().state();
        return SettingsWindowOpener::Downloads{.streamingBusy = st.nativePilotBusy.get(),
                                               .streamingProgress = st.nativePilotProgress.get(),
                                               .progressShown = st.progressShown.get(),
                                               .modelsEnabled = st.modelsEnabled.get(),
                                               .progress = st.progressValue.get()};
    };
}

} // namespace marlet::SettingsWindowLink
