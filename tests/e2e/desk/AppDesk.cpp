/*
 * Runs the app inside the test process on a manual clock, acts on it through simulated input, and
 * reads back its log, pasteboard, menus and child processes. The constructor only prepares the
 * home, the bundle and the switches; a derived desk calls launch when its own setup is done, and
 * the destructor quits the app while the platform still stands. Actions end by running the clock
 * until idle, so their effects can be checked right after they return. Log reading rests on one
 * byte offset, which markLog moves to the file's present end and the reading methods leave where
 * it is.
 */
#include "tests/e2e/desk/AppDesk.hpp"

#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/SpellChecker.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "shell/AppDelegate.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <fstream>
#include <unistd.h>
#include <utility>

namespace marlet::testing {
namespace {

constexpr int copyingApp = 4242;

// The desk's Info dictionary: the app's identifier, and the version and commit the built bundle
// keeps, so that the windows and reports name the build the run plays.
platform::Json deskInfo() {
    platform::Json info{{"CFBundleIdentifier", FixtureBundle::identifier}};
    const auto text = platform::Files::read(MARLET_BUILT_INFO, 1 << 20);
    const auto built = platform::parseJson(text.value_or(std::string()));
    if (!built) {
        return info;
    }
    for (const char* key : {"CFBundleShortVersionString", "MarletBuildVersion", "MarletBuildCommit"}) {
        if (auto value = platform::jsonString(*built, key)) {
            info[key] = *value;
        }
    }
    return info;
}

} // namespace

// With a kept path own_ stays empty and no temporary home is made. Being a base class, this sets
// path_ before the platform and bundle members are constructed.
detail::DeskHome::DeskHome(std::optional<std::filesystem::path> kept) {
    if (kept) {
        path_ = std::move(*kept);
    } else {
        path_ = own_.emplace().path();
    }
}

AppDesk::AppDesk(std::optional<std::filesystem::path> keptHome)
    : DeskHome(std::move(keptHome)), bundle_(home() / "Applications", deskInfo()) {
    // Without a GPU the presence windows stay empty; a desk that draws them says so before launch.
    platform::gpu::GpuSwitches::current().noDevice = true;
    detail::keepRuntimeFilesIn(home());
}

// The quit belongs in the destructor's body: the clock, platform, bundle and home are destroyed
// only after it.
AppDesk::~AppDesk() {
    quit();
}

void AppDesk::launchApp(platform::ManualClock& clock, FirstRun firstRun) {
    if (firstRun == FirstRun::finished) {
        // Has to precede finishLaunching, so that the app finds the finished first run as it
        // starts.
        testing::finishFirstRun();
    }
    AppDelegate::shared().setArguments({"Marlet"});
    AppDelegate::shared().finishLaunching();
    clock.advance(1.0);
}

void AppDesk::quitApp(platform::ManualClock& clock) {
    AppDelegate::shared().terminate();
    // The app has stopped its main loop while the other threads finish their work; a window left
    // open would draw every frame of that minute. The main queue is served between short steps
    // instead, each under the stall watch's threshold so the quit does not read as a hung main
    // thread, and once more at the end, so nothing waiting there outlives what it holds when the
    // platform goes.
    constexpr double step = MainStallWatch::stallThreshold / 2;
    // Covers 60 seconds of the manual clock, not of real time. If the threshold were 2 seconds,
    // each step would be 1 second and the loop would take 60 rounds, each one serving the main
    // queue after its step.
    for (double waited = 0; waited < 60; waited += step) {
        clock.advance(step, platform::ManualClock::Main::blocked);
        clock.runUntilIdle();
    }
}

// editor_ is null until this has run, so editorText and clearEditor need a launch first.
void AppDesk::launch(FirstRun firstRun) {
    if (firstRun == FirstRun::asFound) {
        editor_ = platform::StandInApps::launchTextEditor(desktop.workspace());
        launchApp(clock, firstRun);
    } else {
        launchApp(clock, firstRun);
        editor_ = platform::StandInApps::launchTextEditor(desktop.workspace());
    }
    clock.runUntilIdle();
}

void AppDesk::clickIn(platform::ui::HostingWindow& host, const platform::ui::Node& node) {
    // The node's frame is in the window's coordinates, and screenPoint turns its middle into a
    // screen position. A frame with minX 20 and width 60 is clicked at x = 50 in the window.
    const platform::Rect frame = node.frame();
    desktop.inputEvents().click(
        host.screenPoint({frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2}));
    clock.runUntilIdle();
}

void AppDesk::quit() {
    // The flag is set before the quit starts, so an explicit quit followed by the destructor's
    // ends the app once.
    if (std::exchange(quit_, true)) {
        return;
    }
    quitApp(clock);
}

// `from` has to fall at the start of a line, since nine characters are cut from whatever is read
// first. A log that cannot be opened, or an offset at its end, gives an empty list.
std::vector<std::string> AppDesk::logLinesFrom(std::size_t from) {
    std::ifstream in(Log::filePath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The first nine characters hold the time. A line of 14 characters keeps its last 5, and
        // one of nine or fewer becomes an empty string rather than making substr throw.
        lines.push_back(line.size() > 9 ? line.substr(9) : "");
    }
    return lines;
}

std::size_t AppDesk::logSize() {
    std::error_code error;
    const auto size = std::filesystem::file_size(Log::filePath(), error);
    // A log that does not exist yet counts as 0 bytes, so a mark set then takes in everything
    // written later.
    return error ? 0 : static_cast<std::size_t>(size);
}

bool AppDesk::chooseInStatusMenu(std::string_view title) {
    const auto items = desktop.statusBar().items();
    if (items.empty()) {
        return false;
    }
    bool chosen = false;
    // Registered before the right click that opens the menu, as the row is clicked from within the
    // opening. `chosen` stays false when the menu never opens or has no such title.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) { chosen = open.click(title); });
    items.front()->click(platform::MouseButton::right);
    clock.runUntilIdle();
    return chosen;
}

std::vector<std::string> AppDesk::statusMenuTitles() {
    const auto items = desktop.statusBar().items();
    if (items.empty()) {
        return {};
    }
    std::vector<std::string> titles;
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
        titles = open.titles();
        // The titles are copied first, then the menu is closed without choosing a row.
        open.dismiss();
    });
    items.front()->click(platform::MouseButton::right);
    clock.runUntilIdle();
    return titles;
}

void AppDesk::anotherAppCopies() {
    using platform::Pasteboard;
    auto picture = platform::PasteboardItem::make();
    // The length is given because the data holds a zero byte: built from the literal alone, the
    // string would stop after 8 of the 11 bytes.
    picture->setData(std::string(Pasteboard::pngType), std::string("\x89PNG\r\n\x1a\n\0\x01\xff", 11));
    auto text = platform::PasteboardItem::make();
    text->setData(std::string(Pasteboard::stringType), "the person's copy");
    desktop.pasteboard().writeFrom(copyingApp, {picture, text});
}

AppDesk::PasteboardContents AppDesk::pasteboardContents() {
    PasteboardContents out;
    for (const auto& item : desktop.pasteboard().items()) {
        auto& row = out.emplace_back();
        for (const auto& type : item->types()) {
            // A type whose data is absent stays in the row with nullopt, so a comparison of two
            // snapshots notices it too.
            row.emplace_back(type, item->data(type));
        }
    }
    return out;
}

void AppDesk::clearEditor() {
    // Needs a launched editor with a focused field.
    editor_->modify([&] { editor_->focusedField()->write("AXValue", platform::AXValue(std::string())); });
    clock.runUntilIdle();
}

std::filesystem::path AppDesk::defaultsPath() const {
    const auto domain = platform::Bundle::main().bundleIdentifier().value_or("Marlet");
    // A bundle identifier of "org.example.app" gives Library/Preferences/org.example.app.json
    // under the home.
    return home() / "Library/Preferences" / (domain + ".json");
}

std::vector<std::string> AppDesk::logSinceMark() const {
    // The mark starts at 0, so before the first markLog this is the whole log. Each call reads the
    // file again.
    return logLinesFrom(logMark_);
}

std::vector<std::string> AppDesk::logSinceMarkStarting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (auto& line : logSinceMark()) {
        // The time is already cut off here, so `prefix` begins with the message itself.
        if (line.starts_with(prefix)) {
            found.push_back(std::move(line));
        }
    }
    return found;
}

std::string AppDesk::logTextSinceMark() const {
    std::string text;
    for (const auto& line : logSinceMark()) {
        text += line + '\n';
    }
    return text;
}

void AppDesk::markLog() {
    logMark_ = logSize();
}

std::vector<std::string> AppDesk::logLines() {
    return logLinesFrom(0);
}

std::vector<std::string> AppDesk::childProcesses() {
    std::vector<std::string> children;
    for (const auto& child : testing::livingChildren()) {
        // The stand-in system's spelling service is the system's, not the app's.
        if (child.executable != platform::SpellChecker::defaultServicePath()) {
            // Gives entries such as "812 /usr/bin/tool": the pid, a space, then the executable's
            // path.
            children.push_back(std::to_string(child.pid) + " " + child.executable);
        }
    }
    return children;
}

} // namespace marlet::testing
