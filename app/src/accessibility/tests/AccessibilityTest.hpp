#pragma once

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace marlet::testing {

// A fresh stand-in desktop in a fresh home, with helpers to launch applications that have a focused
// text field and to read the app log back.
class AccessibilityTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    // The log of a run outside the app bundle goes to the temporary folder: keep it in the home.
    AccessibilityTest() {
        auto temporary = HomeBeforePlatform::home.path() / "tmp";
        std::filesystem::create_directories(temporary);
        platform::Environment::current().set("TMPDIR", temporary.string());
    }

    // Reads still waiting for a slow application finish before the platform stops their queues.
    void TearDown() override { clock.advance(60); }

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

    // Changes a field under the desktop's model lock.
    template <class Change> void modify(const Editor& editor, Change change) {
        editor.app->modify([&] { change(*editor.field); });
    }

    // The log's messages, without their times.
    std::vector<std::string> logLines() const {
        std::ifstream in(Log::filePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.size() > 9) {
                lines.push_back(line.substr(9));
            }
        }
        return lines;
    }
    // The log's messages that start with `prefix`.
    std::vector<std::string> logLines(std::string_view prefix) const {
        std::vector<std::string> lines;
        for (auto& line : logLines()) {
            if (line.starts_with(prefix)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

} // namespace marlet::testing
