// Live typing: its switch, its engine and the streaming model's install with its progress lines.
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/NativePilot.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {
namespace {

// Compared with the engine name held in the page state, which setNativePilotEngine fills from
// rawValue. The two spellings must match, or the readiness checks in setNativePilotOn and the
// switching on after an install would not apply.
constexpr std::string_view parakeetEngine = "parakeet";

// A size in the interface language's units each time it is read.
InterfaceText streamingBytes(std::int64_t bytes) {
    return InterfaceText::written([bytes] { return formatByteCount(bytes, 3); });
}

} // namespace

// The model check concerns switching on with the parakeet engine; another engine, or switching
// off, goes straight to storing the value.
void PrefsWindow::setNativePilotOn(bool on) {
    if (on && state_.nativePilotEngine.get() == parakeetEngine &&
        services_.models.streamingReadiness() != NativePilotAssetReadiness::ready) {
        // Nothing is stored: the switch springs back and the status line says why.
        state_.nativePilotOn.set(false);
        state_.nativePilotReady.set(false);
        state_.nativePilotStatus.set(nativePilotStatusText());
        return;
    }
    (void)platform::Defaults::standard().set(NativePilot::enabledKey, on);
    state_.nativePilotOn.set(on);
    // Called for off as well as on, and after the key is stored, so the worker is started against
    // the new setting.
    services_.models.launchWorker();
}

void PrefsWindow::setNativePilotEngine(const std::string& raw) {
    const std::optional<NativePilotEngine> engine = NativePilotEngines::parse(raw);
    // An unknown name changes nothing, neither the stored engine nor the page.
    if (!engine) {
        return;
    }
    platform::Defaults& defaults = platform::Defaults::standard();
    const std::string name(NativePilotEngines::rawValue(*engine));
    (void)defaults.set(NativePilot::engineKey, name);
    state_.nativePilotEngine.set(name);
    // Readiness is asked just for parakeet; any other engine counts as ready without a streaming
    // model.
    const bool parakeetReady = *engine != NativePilotEngine::parakeet ||
                               services_.models.streamingReadiness() == NativePilotAssetReadiness::ready;
    // Choosing parakeet without its model switches live typing off, in the store and on the page.
    // Going back to another engine does not switch it on again.
    if (!parakeetReady) {
        (void)defaults.set(NativePilot::enabledKey, false);
        state_.nativePilotOn.set(false);
    }
    state_.nativePilotReady.set(parakeetReady);
    state_.nativePilotStatus.set(nativePilotStatusText());
    services_.models.launchWorker();
}

void PrefsWindow::installStreamingModel(bool switchOnWhenDone) {
    // An install meant to end in live typing makes sense with parakeet chosen; a plain download,
    // as the model manager asks for, goes ahead with any engine.
    if (switchOnWhenDone && state_.nativePilotEngine.get() != parakeetEngine) {
        return;
    }
    if (services_.models.streamingInstallRunning()) {
        return;
    }
    // Busy is set before refreshModelStorage, which reads it to mark the rows as not deletable
    // during the install.
    state_.nativePilotBusy.set(true);
    state_.nativePilotProgress.set(0);
    state_.nativePilotStatus.set(TableText{"prefs.nativePilot.preparing", "Preparing download…"});
    refreshModelStorage();
    services_.models.installStreamingModel(
        [this, alive = lifetime()](std::int64_t received, std::int64_t expected, double fraction) {
            if (alive.lock()) {
                streamingModelProgress(received, expected, fraction);
            }
        },
        [this, alive = lifetime(), switchOnWhenDone](std::optional<InterfaceText> failure) {
            if (alive.lock()) {
                streamingModelDownloaded(failure, switchOnWhenDone);
            }
        });
}

void PrefsWindow::streamingModelProgress(std::int64_t received, std::int64_t expected, double fraction) {
    state_.nativePilotProgress.set(fraction);
    // Without a known total the shipped size stands in, so the progress line still has a figure
    // after the slash.
    if (expected < 1) {
        expected = NativePilotAssets::shippedBytes;
    }
    // A full fraction means the bytes have arrived but the install isn't finished: the line
    // changes to verifying until streamingModelDownloaded runs.
    if (fraction >= 1) {
        state_.nativePilotStatus.set(TableText{"prefs.model.verifying", "Проверяем загруженный файл…"});
        return;
    }
    // The percentage is cut, not rounded: 0.437 shows 43 and 0.999 shows 99. 100 can't appear, as
    // a fraction of 1 has returned above.
    state_.nativePilotStatus.set(InterfaceText(
        TableText{"prefs.nativePilot.downloading", "Downloading: %1$d%% (%2$@ / %3$@)"},
        {static_cast<std::int64_t>(fraction * 100), streamingBytes(received), streamingBytes(expected)}));
}

void PrefsWindow::streamingModelDownloaded(const std::optional<InterfaceText>& failure,
                                           bool switchOnWhenDone) {
    // Busy is cleared first, so the listing or reload that follows no longer counts the rows as
    // busy on its account.
    state_.nativePilotBusy.set(false);
    state_.nativePilotReady.set(services_.models.streamingReadiness() == NativePilotAssetReadiness::ready);
    // The failure is shown in two places, the live typing status and the storage list's error,
    // since the install can be started from either.
    if (failure) {
        state_.nativePilotStatus.set(*failure);
        state_.modelStorageError.set(*failure);
        refreshModelStorage();
        return;
    }
    state_.nativePilotStatus.set(TableText{"prefs.nativePilot.ready", "Модель скачана"});
    // The engine is checked again because it can be changed while the download runs; if it was,
    // the model stays installed but live typing is not switched on.
    if (switchOnWhenDone && state_.nativePilotEngine.get() == parakeetEngine) {
        (void)platform::Defaults::standard().set(NativePilot::enabledKey, true);
        state_.nativePilotOn.set(true);
        services_.models.launchWorker();
    }
    reloadState();
}

} // namespace marlet
