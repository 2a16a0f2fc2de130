// The settings pages' controls as render-windows draws them in the window, 900 × 640, light and dark:
// the Dictation page offering the live-typing model and downloading it, and the Keyboard shortcuts
// page with the dictation cap listening after a click on the tool's desktop.
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/V4State.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SettingsSceneWindow.hpp"

#include <cstdio>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// Live typing asked for in this window while its model is missing.
void arrangeMissingModel(PrefsState& st, V4State& v4, V4Local& local) {
    v4.open(V4Page::dictation);
    st.modelID.set("parakeet-tdt-v3");
    st.nativePilotEngine.set("parakeet");
    st.nativePilotReady.set(false);
    local.liveTextAsked.set(true);
}

// The window on the tool's desktop after a click on the dictation cap of the Keyboard shortcuts page.
std::optional<ui::Bitmap> listeningKeys(const std::shared_ptr<platform::ManualClock>& clock,
                                        ui::ColorScheme scheme) {
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    auto& desktop = platform::Desktop::current();
    ui::HostingWindow::Style style;
    style.backgroundColor = ui::Color::windowBackground();
    auto host = ui::HostingWindow::make(
        {.identifier = "settings-controls-scene", .frame = {{100, 100}, V4State::windowSize}},
        settingsWindowScene([](PrefsState& st, V4State& v4, V4Local&) {
            v4.open(V4Page::keys);
            st.commandKey.set(ShortcutBinding::modifierOnly(61));
            st.punctuationKey.set(ShortcutBinding::modifierOnly(58));
        }),
        style);
    host->setAppearance(scheme);
    desktop.application().activate();
    host->window().makeKeyAndOrderFront();
    clock->runUntilIdle();
    const ui::Node* cap = host->find("prefs-keys-dictation");
    if (!cap) {
        std::fprintf(stderr, "render-windows: settings controls: no dictation cap to click\n");
        return std::nullopt;
    }
    const ui::Rect f = cap->frame();
    desktop.inputEvents().click(host->screenPoint({f.maxX() - 20, f.minY() + f.size.height / 2}));
    clock->runUntilIdle();
    ui::Bitmap bitmap = host->render(2);
    V4ShortcutRecorderFocus::shared().stop();
    host->window().close();
    clock->runUntilIdle();
    return bitmap;
}

} // namespace

void addSettingsControlScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "settings-controls-dictation-download" + suffix,
                    .size = V4State::windowSize,
                    .view = [] { return settingsWindowScene(arrangeMissingModel); },
                    .scheme = scheme,
                    .settles = true});
        scenes.add({.name = "settings-controls-dictation-progress" + suffix,
                    .size = V4State::windowSize,
                    .view =
                        [] {
                            return settingsWindowScene([](PrefsState& st, V4State& v4, V4Local& local) {
                                arrangeMissingModel(st, v4, local);
                                st.nativePilotBusy.set(true);
                                st.nativePilotProgress.set(0.37);
                            });
                        },
                    .scheme = scheme,
                    .settles = true});
        scenes.add({.name = "settings-controls-keys-listening" + suffix,
                    .size = V4State::windowSize,
                    .view = nullptr,
                    .scheme = scheme,
                    .picture = [clock, scheme] { return listeningKeys(clock, scheme); }});
    }
}

} // namespace marlet::tools
