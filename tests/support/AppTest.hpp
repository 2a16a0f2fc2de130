#pragma once

// For the app's tests, which link marlet_app: the log is the app's.
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// The one fixture of the app's tests: a fresh home with its own temporary and runtime folders, a
// fresh platform on a manual clock, a fresh stand-in desktop, and the app log read back line by line.
class AppTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    // Files the app puts in the temporary or runtime folder (the log of a run outside the app
    // bundle among them) stay in the home.
    AppTest() {
        std::filesystem::create_directories(temporary());
        std::filesystem::create_directories(home() / "run");
        platform::Environment::current().set("TMPDIR", temporary().string());
        platform::Environment::current().set("XDG_RUNTIME_DIR", (home() / "run").string());
    }

    // Work still waiting for a slow application finishes before the platform stops its queues.
    void TearDown() override { clock.advance(60); }

    const std::filesystem::path& home() const { return HomeBeforePlatform::home.path(); }
    std::filesystem::path temporary() const { return home() / "tmp"; }

    // The log's messages so far, without their times.
    static std::vector<std::string> logLines() {
        static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2} ");
        std::ifstream in(Log::filePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(std::regex_search(line, time, std::regex_constants::match_continuous))
                << "a log line without its time: " << line;
            lines.push_back(line.size() > 9 ? line.substr(9) : "");
        }
        return lines;
    }
    static std::vector<std::string> logLinesStarting(std::string_view prefix) {
        std::vector<std::string> lines;
        std::ranges::copy_if(logLines(), std::back_inserter(lines),
                             [prefix](const std::string& line) { return line.starts_with(prefix); });
        return lines;
    }
    static long logCount(std::string_view line) { return std::ranges::count(logLines(), line); }

    // Another application, launched frontmost.
    std::shared_ptr<platform::StandInApp> launch(std::optional<std::string> bundleIdentifier,
                                                 std::optional<std::string> name) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = std::move(bundleIdentifier);
        profile.localizedName = std::move(name);
        return desktop.workspace().launch(std::move(profile));
    }

    struct Editor {
        std::shared_ptr<platform::StandInApp> app;
        std::shared_ptr<platform::TextField> field;
        int pid() const { return app->pid(); }
    };

    // A regular application, frontmost, whose window holds `field` (a plain text field when none).
    Editor launchEditor(std::string bundleID, std::string name,
                        std::shared_ptr<platform::TextField> field = nullptr,
                        std::optional<std::string> wakeAttribute = std::nullopt, bool treeAsleep = false) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = bundleID;
        profile.localizedName = name;
        profile.bundlePath = "/Applications/" + name + ".app";
        profile.wakeAttribute = std::move(wakeAttribute);
        profile.treeAsleep = treeAsleep;
        auto app = desktop.workspace().launch(profile);
        auto window = app->addWindow(name, platform::Rect{{100, 100}, {600, 400}});
        if (field) {
            app->modify([&] { window->addChild(field); });
        } else {
            field = app->addField(platform::TextField::Options{});
        }
        app->focus(field);
        return Editor{app, field};
    }

    // Opens a menu as the person does and answers the titles of its visible rows.
    std::vector<std::string> openMenu(const std::shared_ptr<platform::Menu>& menu) {
        std::vector<std::string> titles;
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
            titles = open.titles();
            open.dismiss();
        });
        desktop.menus().popUp(menu);
        return titles;
    }

    // Changes a field under the desktop's model lock.
    template <class Change> void modify(const Editor& editor, Change change) {
        editor.app->modify([&] { change(*editor.field); });
    }
};

// The same with the app's bundle ("<home>/Applications/Marlet.app") as main bundle: the app runs as
// it does when installed, its log in "~/Library/Logs/Marlet".
class InstalledAppTest : public AppTest {
protected:
    FixtureBundle bundle{home() / "Applications"};
};

} // namespace marlet::testing
