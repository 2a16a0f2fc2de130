#pragma once

#include "input/InputRouter.hpp"
#include "input/InputTap.hpp"
#include "input/tests/LogLines.hpp"
#include "platform/foundation/Environment.hpp"
#include "shell/AppState.hpp"
#include "shell/InputHandlers.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace marlet::testing {

// A fresh home, platform and stand-in desktop, with the log readable line by line.
class LoggingDesktopTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    LoggingDesktopTest() {
        for (const char* folder : {"tmp", "run"}) {
            std::filesystem::create_directories(home.path() / folder);
        }
        platform::Environment::current().set("TMPDIR", (home.path() / "tmp").string());
        platform::Environment::current().set("XDG_RUNTIME_DIR", (home.path() / "run").string());
    }

    // Another application, launched frontmost.
    std::shared_ptr<platform::StandInApp> launch(std::optional<std::string> bundleIdentifier,
                                                 std::optional<std::string> name) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = std::move(bundleIdentifier);
        profile.localizedName = std::move(name);
        return desktop.workspace().launch(std::move(profile));
    }

    // Opens the status menu as the person does and answers the titles of its visible rows.
    std::vector<std::string> openStatusMenu() {
        std::vector<std::string> titles;
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
            titles = menu.titles();
            menu.dismiss();
        });
        desktop.menus().popUp(AppState::shared().statusMenu());
        return titles;
    }

    static std::vector<std::string> logLines() { return testing::logLines(); }
    long count(const std::string& line) const { return std::ranges::count(logLines(), line); }
    // Lines that begin with `prefix`.
    std::vector<std::string> linesStarting(std::string_view prefix) const {
        std::vector<std::string> found;
        for (auto& line : logLines()) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
            }
        }
        return found;
    }
};

// The input tap started and settled: its keyboard and click taps are installed.
class InputTapTest : public LoggingDesktopTest {
protected:
    InputTapTest() {
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
    }
};

} // namespace marlet::testing
