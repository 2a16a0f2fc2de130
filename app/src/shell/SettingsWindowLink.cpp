/*
 * Plugs the settings window into two places that do not call it directly, the window opener and
 * the crash diagnostics, by storing callbacks in them. install() has to run before those callbacks
 * are needed; the window itself is looked up only when one of them is called.
 */
#include "shell/SettingsWindowLink.hpp"

#include "diagnostics/CrashDiagnostics.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/SavePanels.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/SettingsWindowOpener.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet::SettingsWindowLink {
namespace {

// The crash report is exported from the settings window: its panel is a sheet on it, and a failed
// save shows under the export row.
void installCrashReportExport() {
    CrashDiagnostics::setSavePanel([](const CrashDiagnostics::SaveRequest& request,
                                      std::function<void(std::optional<std::filesystem::path>)> done) {
        // Without a host the panel gets a null parent window. `done` is handed on to the panel,
        // which reports the chosen path or none through it.
        const auto& host = PrefsWindow::shared().host();
        platform::Desktop::current().savePanels().begin({request.proposedName, {request.contentType}},
                                                        host ? host->sharedWindow() : nullptr,
                                                        std::move(done));
    });
    CrashDiagnostics::setExportFailureHandler(
        [](const InterfaceText& text) { PrefsWindow::shared().state().diagnosticsSaveFailed.set(text); });
}

} // namespace

void install() {
    auto& opener = SettingsWindowOpener::shared();
    opener.show = [](std::optional<V4Page> page) { PrefsWindow::shared().show(page); };
    opener.openStatistics = [] { PrefsWindow::shared().openStatistics(); };
    // Returns the values as they are at the moment of the call. The result does not follow later
    // progress, so a caller that shows it has to ask again.
    opener.downloads = [] {
        const PrefsState& st = PrefsWindow::shared().state();
        return SettingsWindowOpener::Downloads{.streamingBusy = st.nativePilotBusy.get(),
                                               .streamingProgress = st.nativePilotProgress.get(),
                                               .progressShown = st.progressShown.get(),
                                               .modelsEnabled = st.modelsEnabled.get(),
                                               .progress = st.progressValue.get()};
    };
    installCrashReportExport();
}

} // namespace marlet::SettingsWindowLink
