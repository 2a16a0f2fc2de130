#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

namespace detail {
// Files the app puts in the temporary or runtime folder (the log of a run outside the app bundle
// among them) stay in the home.
inline void keepRuntimeFilesIn(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "tmp");
    std::filesystem::create_directories(home / "run");
    platform::Environment::current().set("TMPDIR", (home / "tmp").string());
    platform::Environment::current().set("XDG_RUNTIME_DIR", (home / "run").string());
}
} // namespace detail

// The one fixture of the app's tests: a fresh home with its own temporary and runtime folders, a
// fresh platform on a manual clock, a fresh stand-in desktop, and the app log read back line by line.
class AppTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    // Without a GPU the presence windows stay empty: a launched app's light field, drawn on the
    // software renderer each display frame, would take the test's time. Fixtures that look at
    // frames take the software GPU before their first view.
    AppTest() {
        detail::keepRuntimeFilesIn(home());
        platform::gpu::GpuSwitches::current().noDevice = true;
    }
    static void useSoftwareGpu() { platform::gpu::GpuSwitches::current().noDevice = false; }

    // Work still waiting for a slow application finishes before the platform stops its queues.
    void TearDown() override { clock.advance(60); }

    const std::filesystem::path& home() const { return HomeBeforePlatform::home.path(); }
    std::filesystem::path temporary() const { return home() / "tmp"; }

    // The log's messages so far, without their times.
    static std::vector<std::string> logLines() { return AppLog::lines(); }
    static std::vector<std::string> logLinesStarting(std::string_view prefix) {
        return AppLog::linesStarting(prefix);
    }
    static long logCount(std::string_view line) { return AppLog::count(line); }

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

// Runs of the app one after another in one home, each on a fresh platform and manual clock, as a
// crash and the next launch are: `relaunch` drops the running one without terminating it. Nothing
// but the home carries over; a test carries the devices' state itself.
class AppRunsTest : protected detail::HomeBeforePlatform, public ::testing::Test {
protected:
    struct Run {
        Run(const std::filesystem::path& home, platform::Date now, bool installed)
            : clockPtr(std::make_shared<platform::ManualClock>(1000.0, now)), platform(clockPtr),
              clock(*clockPtr) {
            detail::keepRuntimeFilesIn(home);
            // As in AppTest: a launched app's arrival and light field would be drawn frame by frame
            // on the software renderer.
            platform::gpu::GpuSwitches::current().noDevice = true;
            if (installed) {
                bundle.emplace(home / "Applications");
            }
            failUnscriptedModals(platform.shared<platform::Desktop>());
        }

        std::shared_ptr<platform::ManualClock> clockPtr;
        platform::Platform platform;
        platform::ManualClock& clock;
        std::optional<FixtureBundle> bundle;
    };

    // With `installed`, each run has the app's bundle as main bundle, as InstalledAppTest does.
    explicit AppRunsTest(bool installed = false) : installed_(installed) {}
    void TearDown() override {
        if (run) {
            run->clock.advance(60);
        }
    }

    const std::filesystem::path& home() const { return HomeBeforePlatform::home.path(); }
    // Drops the current run, if any, and starts the next one at wall time `now`.
    Run& relaunch(platform::Date now) {
        run.reset();
        return run.emplace(home(), now, installed_);
    }

    std::optional<Run> run;

private:
    bool installed_;
};

} // namespace marlet::testing
