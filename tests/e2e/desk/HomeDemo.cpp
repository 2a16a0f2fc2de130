// The settings home page on the dictation desk, as a person first sees it: the settings window opened
// on home, each feature selected in turn and drawn to a PNG, each row's title, hint and switch
// printed; then left Option recorded through the key line as the dictation key, a dictation made
// with it, and the place of the whole log.
#include "common/AppLanguage.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/AppStrings.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

using namespace marlet;
namespace ui = platform::ui;

namespace {

// The view of the stage on show, not of a hidden measuring copy.
ui::Node* shown(ui::HostingWindow& host, std::string_view identifier) {
    host.layoutIfNeeded();
    return ui::findShownByIdentifier(*host.graph().root(), identifier);
}

// The dictation desk with the app's own strings tables in its bundle, as the installed app has them.
class HomeDesk : public marlet::testing::DictationDesk {
public:
    HomeDesk() {
        marlet::testing::installAppStrings(bundle(), {"en", "ru"});
        (void)AppLanguage::select("en", platform::Defaults::standard());
    }
};

bool click(marlet::testing::DictationDesk& desk, ui::HostingWindow& host, std::string_view identifier) {
    ui::Node* target = shown(host, identifier);
    if (!target) {
        return false;
    }
    const ui::Rect f = target->frame();
    desk.desktop.inputEvents().click(host.screenPoint({f.minX() + 8, f.minY() + f.size.height / 2}));
    desk.clock.runUntilIdle();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage(
        "usage: home-demo [--log FILE] [OUTPUT_FOLDER]\n"
        "Draws the settings home page with each feature selected into OUTPUT_FOLDER "
        "(build/run/home when none is given), then dictates with a key recorded on it; --log FILE "
        "keeps the app's whole log there.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = marlet::testing::DemoLog::Arguments::parse(argc, argv);
    if (!arguments) {
        return usage.refuse();
    }
    const std::filesystem::path out = arguments->operand.value_or("build/run/home");
    std::filesystem::create_directories(out);
    HomeDesk desk;
    if (!desk.ready()) {
        std::cerr << "the recognition worker did not start\n";
        return 1;
    }
    PrefsWindow& settings = PrefsWindow::shared();
    settings.show(V4Page::home);
    desk.clock.runUntilIdle();
    ui::HostingWindow& host = *settings.host();
    std::cout << "the settings window on its home page\n";
    for (const V4HomeFeature feature : allV4HomeFeatures()) {
        const std::string raw(rawValue(feature));
        ui::Node* row = shown(host, "settings-home-feature-" + raw);
        if (!row) {
            std::cout << raw << ": not offered on this Mac\n";
            continue;
        }
        settings.v4State().homeFeature.set(feature);
        // The rows' selection and the switches ease over a fifth of a second.
        desk.clock.advance(0.5);
        const std::filesystem::path png = out / (raw + ".png");
        host.layoutIfNeeded();
        (void)host.writePng(png.string(), 2);
        const ui::AccessibilityInfo& spoken =
            shown(host, "settings-home-feature-" + raw)->attributes().accessibility;
        const ui::Node* toggle = shown(host, "settings-home-switch-" + raw);
        std::string switched = "no switch";
        if (toggle) {
            switched = "switch " + toggle->attributes().accessibility.value.value_or("");
        } else if (feature == V4HomeFeature::dictation) {
            switched = "always on, no switch";
        }
        std::cout << spoken.label << " | " << spoken.value.value_or("") << " | " << switched << " | "
                  << png.string() << '\n';
    }

    settings.v4State().homeFeature.set(V4HomeFeature::dictation);
    desk.clock.runUntilIdle();
    std::cout << "recording left Option on the dictation key line\n";
    if (!click(desk, host, "settings-home-key")) {
        std::cerr << "no key line on the stage\n";
        return 1;
    }
    desk.scenario.hold("option", true);
    desk.clock.runUntilIdle();
    desk.scenario.hold("option", false);
    desk.clock.runUntilIdle();
    std::cout << "stored dictation key: " << ShortcutBinding::label(dictationHotkeyBinding().binding) << '\n';

    const std::string said = "Привет world 2025";
    desk.desktop.workspace().activate(desk.editor()->pid());
    desk.clock.runUntilIdle();
    std::cout << "holding left Option while the microphone hears \"" << said << "\"\n";
    const bool completed = desk.dictate(said, "option");
    std::cout << "editor after: \"" << desk.editorText() << "\"\n";
    if (!marlet::testing::DemoLog::keepAndName(arguments->log, std::cout)) {
        return 1;
    }
    if (!completed) {
        std::cerr << "the dictation did not complete\n";
        return 1;
    }
    return 0;
}
