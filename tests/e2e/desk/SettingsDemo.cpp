// The settings window as a person uses it, on the settings desk with the account's stand-ins, on a Mac
// that speaks English like the run's own lines: signed in from the account page, opened from the
// status menu, every page drawn at its top and, where it is taller than the window, at its end, in
// the light and the dark window theme picked on the Appearance page; then right Control recorded as
// the dictation key through its key cap, and one dictation tried with right Command and one made with
// right Control, with the few log lines that tell it and the place of the whole log.
#include "common/V4Text.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/AccountDesk.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

using namespace marlet;
using marlet::testing::AccountDesk;
namespace DemoLog = marlet::testing::DemoLog;
namespace DemoStory = marlet::testing::DemoStory;

namespace {

constexpr V4Page drawnPages[] = {V4Page::home,     V4Page::keys,       V4Page::history,    V4Page::dictation,
                                 V4Page::commands, V4Page::improve,    V4Page::layout,     V4Page::meetings,
                                 V4Page::awake,    V4Page::words,      V4Page::exclusions, V4Page::general,
                                 V4Page::stats,    V4Page::appearance, V4Page::privacy,    V4Page::account};
constexpr double settles = 0.5; // the page's and the switches' animations are over

// What a newcomer reads of a dictation: the recording, what was recognised and where it went.
constexpr DemoStory::Kind dictationKinds[] = {DemoStory::Kind::recordingStart, DemoStory::Kind::recognized,
                                              DemoStory::Kind::deliveryTarget};

// Draws every page in `theme` and prints one line that names the pictures.
bool drawEveryPage(AccountDesk& desk, const std::filesystem::path& out, std::string_view theme) {
    std::string pages;
    int pictures = 0;
    for (const V4Page page : drawnPages) {
        const std::string name(v4PageNames.rawValue(page));
        // The rail has no entry for the account page.
        if (!(page == V4Page::account ? desk.openAccountPage() : desk.showPage(page))) {
            std::cerr << "the rail did not show " << name << '\n';
            return false;
        }
        desk.app().clock.advance(settles);
        (void)desk.window().writePng(
            (out / ("settings-e2e-" + name + "-" + std::string(theme) + ".png")).string(), 2);
        ++pictures;
        pages += (pages.empty() ? "" : ", ") + name;
        if (desk.scrollPageToEnd()) {
            desk.app().clock.advance(settles);
            (void)desk.window().writePng(
                (out / ("settings-e2e-" + name + "-end-" + std::string(theme) + ".png")).string(), 2);
            ++pictures;
            pages += " and its end";
        }
    }
    std::cout << "  drawn: " << pictures << " pictures in " << out.string()
              << ", a page as settings-e2e-home-" << theme
              << ".png and a page's end as settings-e2e-dictation-end-" << theme << ".png: " << pages << '\n';
    return true;
}

// `empty` says why an editor left empty is what the try meant to show.
void printDictation(AccountDesk& desk, std::string_view empty = {}) {
    const std::string text = desk.app().editorText();
    std::cout << "editor: \"" << text << '"';
    if (text.empty() && !empty.empty()) {
        std::cout << ", " << empty;
    }
    std::cout << '\n';
    for (const std::string& sentence : DemoStory::tell(desk.app().logSinceMark(), dictationKinds, true)) {
        std::cout << "  | " << sentence << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage(
        "usage: settings-demo [--log FILE] [OUTPUT_FOLDER]\n"
        "Opens Settings from the status menu, draws every page in light and dark into OUTPUT_FOLDER "
        "(build/settings-scenes when none is given), records right Control as the dictation key and "
        "dictates with right Command and with right Control; --log FILE keeps the app's whole log there.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = DemoLog::Arguments::parse(argc, argv);
    if (!arguments) {
        return usage.refuse();
    }
    const std::filesystem::path out = arguments->operand.value_or("build/settings-scenes");
    std::filesystem::create_directories(out);
    // The Mac speaks English, as these lines do.
    AccountDesk desk(
        [](marlet::testing::DictationDesk&) { platform::Environment::current().set("LANGUAGE", "en"); });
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
        const bool light = theme == std::string_view("light");
        const std::string title = light ? "Light" : "Dark";
        if (!desk.showPage(V4Page::appearance) ||
            !desk.clickText(light ? V4Text::localized("Light") : V4Text::localized("Dark"))) {
            std::cerr << "the Appearance page has no " << title << " window theme\n";
            return 1;
        }
        std::cout << "window theme " << title << " picked on the Appearance page\n";
        if (!drawEveryPage(desk, out, theme)) {
            return 1;
        }
    }

    if (!desk.showPage(V4Page::keys) || !desk.recordKey("prefs-keys-dictation", "rightctrl")) {
        std::cerr << "the Keyboard shortcuts page has no dictation key cap\n";
        return 1;
    }
    const std::string key = ShortcutBinding::label(dictationHotkeyBinding().binding);
    std::cout << "recorded dictation key: " << key << '\n';
    desk.closeWindow();
    auto& app = desk.app();
    (void)app.scenario.click(app.editor(), 0);
    const std::string said = "Привет world 2025";

    app.markLog();
    std::cout << "holding right Command, the key before, while the microphone hears \"" << said << "\"\n";
    app.speak(said);
    app.scenario.hold("rightcmd", true);
    app.clock.advance(2.0);
    app.scenario.hold("rightcmd", false);
    app.clock.advance(2.0);
    printDictation(desk, "nothing typed: the dictation key moved to " + key);

    app.markLog();
    std::cout << "holding right Control while the microphone hears \"" << said << "\"\n";
    const bool completed = app.dictate(said, "rightctrl");
    printDictation(desk);
    if (!DemoLog::keepAndName(arguments->log, std::cout)) {
        return 1;
    }
    if (!completed) {
        std::cerr << "the dictation did not complete\n";
        return 1;
    }
    return 0;
}
