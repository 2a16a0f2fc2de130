// The settings window on its home page as the router draws it, 900 × 640: light and dark in the
// window's compact spacing and in the roomy one, each feature selected light and dark, the key line
// recording (and refusing the command key) as a click and a key on the tool's desktop leave it, and
// the page of five rows a Mac without the typing tools and proofreading shows.
#include "clipboard/ClipboardItem.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "settings/V4State.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace KeyCode = platform::KeyCode;

// A proofreading key, a command key and a short clipboard history, so every footer has its control.
void person(PrefsState& st) {
    st.dictationKey.set(*ShortcutBinding::modifierOnly(KeyCode::rightCommand));
    st.commandKey.set(ShortcutBinding::modifierOnly(KeyCode::rightOption));
    st.punctuationKey.set(ShortcutBinding::make(35,
                                                ShortcutBinding::controlFlag | ShortcutBinding::optionFlag,
                                                ShortcutBinding::Kind::key, std::nullopt));
    st.punctuationEnabled.set(true);
    st.layoutEnabled.set(true);
    st.clipOn.set(true);
    st.clipboardItems.set(std::vector<ClipboardItem>(12));
}

void addHomeScene(SceneList& scenes, std::string name, ui::ColorScheme scheme,
                  std::function<void(PrefsState&, V4State&)> arrange) {
    scenes.add({.name = "home-page" + (name.empty() ? std::string() : "-" + name) + schemeSuffix(scheme),
                .size = V4State::windowSize,
                .view =
                    [arrange = std::move(arrange)] {
                        return settingsWindowView([&arrange](PrefsState& st, V4State& v4) {
                            person(st);
                            arrange(st, v4);
                        });
                    },
                .scheme = scheme,
                .settles = true,
                .chrome = PrefsWindow::chrome()});
}

// The window after a click on its key line and then `keys`.
std::optional<ui::Bitmap> recordingPage(const std::shared_ptr<platform::ManualClock>& clock,
                                        const std::function<void()>& keys) {
    auto& desktop = platform::Desktop::current();
    ui::HostingWindow::Style style;
    style.backgroundColor = ui::Color::windowBackground();
    auto host =
        ui::HostingWindow::make({.identifier = "home-scene", .frame = {{40, 40}, V4State::windowSize}},
                                settingsWindowView([](PrefsState& st, V4State&) { person(st); }), style);
    host->window().setChrome(PrefsWindow::chrome());
    host->setAppearance(ui::ColorScheme::light);
    desktop.application().activate();
    host->window().makeKeyAndOrderFront();
    clock->runUntilIdle();
    host->layoutIfNeeded();
    // The line on show, not a hidden measuring copy's.
    const ui::Node* line = ui::findShownByIdentifier(*host->graph().root(), "settings-home-key");
    if (!line) {
        std::fprintf(stderr, "render-windows: home: no key line to click\n");
        return std::nullopt;
    }
    const ui::Rect f = line->frame();
    desktop.inputEvents().click(host->screenPoint({f.minX() + 10, f.minY() + f.size.height / 2}));
    clock->runUntilIdle();
    keys();
    clock->runUntilIdle();
    ui::Bitmap bitmap = host->render(2);
    V4ShortcutRecorderFocus::shared().stop();
    host->window().close();
    clock->runUntilIdle();
    return bitmap;
}

} // namespace

void addHomeScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        // The dictation row selected, in the window's own compact spacing.
        addHomeScene(scenes, "", scheme, [](PrefsState&, V4State&) {});
        addHomeScene(scenes, "roomy", scheme, [](PrefsState&, V4State& v4) { v4.compact = false; });
        for (const V4HomeFeature feature : allV4HomeFeatures()) {
            addHomeScene(scenes, std::string(rawValue(feature)), scheme,
                         [feature](PrefsState&, V4State& v4) { v4.homeFeature.set(feature); });
        }
    }
    addHomeScene(scenes, "five-rows", ui::ColorScheme::light, [](PrefsState& st, V4State&) {
        st.typingToolsAvailable.set(false);
        st.punctuationAvailable.set(false);
    });
    auto& input = platform::Desktop::current().inputEvents();
    const std::pair<const char*, std::function<void()>> recordings[] = {
        {"home-page-recording-light", [] {}},
        {"home-page-refusal-light",
         [&input] {
             input.pressKey(KeyCode::rightOption);
             input.releaseKey(KeyCode::rightOption);
         }},
    };
    for (const auto& [name, keys] : recordings) {
        scenes.add({.name = name, .size = V4State::windowSize, .view = nullptr, .picture = [clock, keys] {
                        return recordingPage(clock, keys);
                    }});
    }
    // A chord free on the U.S. layout that a field answers on Dvorak, enabled beside it: ⌘/ is
    // Dvorak's ⌘Z. In English and in Russian, whose words run longest.
    for (const char* language : {"en", "ru"}) {
        scenes.add({.name = std::string("home-page-refusal-layout") +
                            (std::string(language) == "en" ? "" : "-ru") + "-light",
                    .size = V4State::windowSize,
                    .view = nullptr,
                    .language = language,
                    .picture = [clock, &input] {
                        auto& sources = platform::Desktop::current().inputSources();
                        sources.enable(platform::InputSources::dvorakID);
                        auto bitmap = recordingPage(
                            clock, [&input] { input.tapKey(KeyCode::slash, platform::EventFlags::command); });
                        sources.disable(platform::InputSources::dvorakID);
                        return bitmap;
                    }});
    }
}

} // namespace marlet::tools
