// The settings window as a person uses it, on the settings desk with the account's stand-ins: signed in
// from the account page, opened from the status menu, every page drawn at its top and, where it is
// taller than the window, at its end, in the light and the dark window theme picked on the Appearance
// page; then right Control recorded as the dictation key through its key cap, and one dictation tried
// with right Command and one made with right Control.
#include "common/V4Text.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/AccountDesk.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <filesystem>
#include <iostream>
#include <string>

using namespace marlet;
using marlet::testing::AccountDesk;

namespace {

constexpr V4Page drawnPages[] = {V4Page::home,     V4Page::keys,       V4Page::history,    V4Page::dictation,
                                 V4Page::commands, V4Page::improve,    V4Page::layout,     V4Page::meetings,
                                 V4Page::awake,    V4Page::words,      V4Page::exclusions, V4Page::general,
                                 V4Page::stats,    V4Page::appearance, V4Page::privacy,    V4Page::account};
constexpr double settles = 0.5; // the page's and the switches' animations are over

bool drawEveryPage(AccountDesk& desk, const std::filesystem::path& out, std::string_view theme) {
    for (const V4Page page : drawnPages) {
        const std::string name(v4PageNames.rawValue(page));
        // The rail has no entry for the account page.
        if (!(page == V4Page::account ? desk.openAccountPage() : desk.showPage(page))) {
            std::cerr << "the rail did not show " << name << '\n';
            return false;
        }
        desk.app().clock.advance(settles);
        const auto top = out / ("settings-e2e-" + name + "-" + std::string(theme) + ".png");
        (void)desk.window().writePng(top.string(), 2);
        std::cout << top.string() << '\n';
        if (desk.scrollPageToEnd()) {
            desk.app().clock.advance(settles);
            const auto end = out / ("settings-e2e-" + name + "-end-" + std::string(theme) + ".png");
            (void)desk.window().writePng(end.string(), 2);
            std::cout << end.string() << '\n';
        }
    }
    return true;
}

void printDictationLines(AccountDesk& desk) {
    std::cout << "editor: \"" << desk.app().editorText() << "\"\n";
    for (const std::string& line : desk.app().logSinceMark()) {
        if (line.starts_with("Dictation pipeline:") || line.starts_with("=== recording start")) {
            std::cout << "  " << line << '\n';
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage(
        "usage: settings-demo [OUTPUT_FOLDER]\n"
        "Opens Settings from the status menu, draws every page in light and dark into OUTPUT_FOLDER "
        "(build/settings-scenes when none is given), records right Control as the dictation key and "
        "dictates with right Command and with right Control.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc > 2 || (argc == 2 && marlet::tools::ProgramUsage::isOption(argv[1]))) {
        return usage.refuse();
    }
    const std::filesystem::path out = argc > 1 ? argv[1] : "build/settings-scenes";
    std::filesystem::create_directories(out);
    AccountDesk desk;
    if (!desk.ready()) {
        std::cerr << "the recognition worker or the account's stand-ins did not start\n";
        return 1;
    }
    if (!desk.signIn()) {
        std::cerr << "the account page did not sign in\n";
        return 1;
    }
    std::cout << "signed in on the account page as " << AccountDesk::email << '\n';
    desk.closeWindow();
    if (!desk.openFromStatusMenu()) {
        std::cerr << "the status menu did not open Settings\n";
        return 1;
    }
    std::cout << "Settings opened from the status menu\n";
    for (const char* theme : {"light", "dark"}) {
        const std::string title = theme == std::string_view("light") ? "Light" : "Dark";
        if (!desk.showPage(V4Page::appearance) || !desk.clickText(V4Text::localized(title))) {
            std::cerr << "the Appearance page has no " << title << " window theme\n";
            return 1;
        }
        std::cout << "window theme: " << title << '\n';
        if (!drawEveryPage(desk, out, theme)) {
            return 1;
        }
    }

    if (!desk.showPage(V4Page::keys) || !desk.recordKey("prefs-keys-dictation", "rightctrl")) {
        std::cerr << "the Keyboard shortcuts page has no dictation key cap\n";
        return 1;
    }
    std::cout << "recorded dictation key: " << ShortcutBinding::label(dictationHotkeyBinding().binding)
              << '\n';
    desk.closeWindow();
    auto& app = desk.app();
    (void)app.scenario.click(app.editor(), 0);
    const std::string said = "Привет world 2025";

    app.markLog();
    std::cout << "holding right Command while the microphone hears \"" << said << "\"\n";
    app.speak(said);
    app.scenario.hold("rightcmd", true);
    app.clock.advance(2.0);
    app.scenario.hold("rightcmd", false);
    app.clock.advance(2.0);
    printDictationLines(desk);

    app.markLog();
    std::cout << "holding right Control while the microphone hears \"" << said << "\"\n";
    const bool completed = app.dictate(said, "rightctrl");
    printDictationLines(desk);
    if (!completed) {
        std::cerr << "the dictation did not complete\n";
        return 1;
    }
    return 0;
}
