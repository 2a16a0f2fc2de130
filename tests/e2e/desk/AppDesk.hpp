#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/Scenario.hpp"
#include "tests/support/TempHome.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::testing {

namespace detail {
// The desk's home, made before the platform and gone after it: a fresh one of its own, or the one a
// longer-lived owner keeps so that the app launches again where it left its files.
class DeskHome {
protected:
    explicit DeskHome(std::optional<std::filesystem::path> kept);
    const std::filesystem::path& homePath() const { return path_; }

private:
    std::optional<TempHome> own_;
    std::filesystem::path path_;
};
} // namespace detail

// Marlet launched in this process on the stand-in desktop, as its launch starts it, in a fresh home
// with the app's bundle, on a manual clock, with the stand-in text editor in front; and the app log
// read back. A desk for one road through the app sets up what that road needs before `launch`.
// Given `home`, the desk launches in that home, which its owner made and keeps.
class AppDesk : detail::DeskHome, detail::TemporaryBeforePlatform {
public:
    explicit AppDesk(std::optional<std::filesystem::path> home = std::nullopt);
    ~AppDesk();
    AppDesk(const AppDesk&) = delete;
    AppDesk& operator=(const AppDesk&) = delete;

    // Lines of the app log written since the last `markLog`, without their times.
    std::vector<std::string> logSinceMark() const;
    // Those of them that start with `prefix`.
    std::vector<std::string> logSinceMarkStarting(std::string_view prefix) const;
    // All of them as one text, a line each, for a failure's message.
    std::string logTextSinceMark() const;
    void markLog();
    static std::vector<std::string> logLines();

    // Processes whose parent is this one and that still run, each as its pid and executable.
    static std::vector<std::string> childProcesses();
    // Quits the app as the person does; the destructor does it otherwise.
    void quit();

    // Whether the home holds a first run that is over with both permissions granted, or the app
    // finds what it finds there, an empty home being a new person's first launch.
    enum class FirstRun { finished, asFound };

    // Every desk's launch and quit of the app in this process, on its run's manual clock: the launch
    // as the app starts with the event taps let settle; the quit as the person quits, with the work
    // still waiting for a slow application let finish before the platform stops its queues.
    static void launchApp(platform::ManualClock& clock, FirstRun firstRun = FirstRun::finished);
    static void quitApp(platform::ManualClock& clock);

    // Opens the status item's menu by a right click, as the person does, and clicks the row with this
    // title; false when the menu had no such row.
    bool chooseInStatusMenu(std::string_view title);
    // The rows of the status item's menu, opened by a right click and closed again.
    std::vector<std::string> statusMenuTitles();

    // Another application's copy on the pasteboard: a PNG item and a string item.
    void anotherAppCopies();
    // Every pasteboard item's types and bytes, in order.
    using PasteboardContents = std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>>;
    PasteboardContents pasteboardContents();

    // Clicks the middle of `node` of `host`'s window where it shows on the screen, as the person
    // does, and lets the app answer.
    void clickIn(platform::ui::HostingWindow& host, const platform::ui::Node& node);

    std::string editorText() const { return editor_->fieldValue(); }
    // Empties the editor's field, as selecting all and deleting does.
    void clearEditor();
    const std::shared_ptr<platform::StandInApp>& editor() const { return editor_; }
    const std::filesystem::path& home() const { return homePath(); }
    const FixtureBundle& bundle() const { return bundle_; }
    // The file of the app's defaults domain in the home.
    std::filesystem::path defaultsPath() const;

    std::shared_ptr<platform::ManualClock> clockPtr = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clockPtr};
    platform::ManualClock& clock = *clockPtr;
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    Scenario scenario{desktop, clock};

protected:
    // Finishes the app's launch, lets its event taps settle and brings the editor up in front. On a
    // first run the person's editor was open before, and the app's first window comes up over it.
    void launch(FirstRun firstRun = FirstRun::finished);
    // The log's size in bytes, a mark for the lines written after it.
    static std::size_t logSize();
    // The log's lines from byte `from` on, each without its time.
    static std::vector<std::string> logLinesFrom(std::size_t from);

private:
    FixtureBundle bundle_;
    std::shared_ptr<platform::StandInApp> editor_;
    bool quit_ = false;
    std::size_t logMark_ = 0;
};

} // namespace marlet::testing
