#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/SavePanels.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/SettingsWindowOpener.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

// The status menu and the areas below the settings window open it through what the shell wired.
class SettingsWindowLinkTest : public testing::ShellTest {
protected:
    SettingsWindowLinkTest() {
        (void)AppLanguage::store("ru", platform::Defaults::standard());
        AppState::shared().buildStatusMenu(false);
        AppState::shared().installStatusItem();
    }
    ~SettingsWindowLinkTest() override {
        if (settings().host()) {
            settings().host()->window().performClose();
        }
        clock.runUntilIdle();
    }
    static PrefsWindow& settings() { return PrefsWindow::shared(); }
    // Right-clicks the status item and runs `script` in the open menu.
    void inStatusMenu(const std::function<void(platform::OpenMenu&)>& script) {
        desktop.menus().whenNextMenuOpens(script);
        AppState::shared().statusItem()->click(platform::MouseButton::right);
        clock.runUntilIdle();
    }
};

TEST_F(SettingsWindowLinkTest, TheStatusMenusItemsOpenTheirPages) {
    ClipboardManager::shared().replaceItems(
        {{"ID-1", "copied", clock.now(), false}}); // the history's own row
    struct Case {
        std::function<void(platform::OpenMenu&)> choose;
        V4Page page;
    };
    const Case cases[] = {
        {[](platform::OpenMenu& open) { EXPECT_TRUE(open.click("Настройки…")); }, V4Page::home},
        {[](platform::OpenMenu& open) { EXPECT_TRUE(open.click("AI-сервис и команды (правый ⌥)…")); },
         V4Page::commands},
        {[](platform::OpenMenu& open) { EXPECT_TRUE(open.click("Запомненные исправления…")); },
         V4Page::words},
        {[](platform::OpenMenu& open) {
             EXPECT_TRUE(open.open("Последние буферы").click("Открыть историю буфера…"));
         },
         V4Page::history},
    };
    for (const Case& c : cases) {
        inStatusMenu(c.choose);
        ASSERT_NE(settings().host(), nullptr);
        EXPECT_TRUE(settings().isVisible()) << rawValue(c.page);
        EXPECT_EQ(settings().v4State().page(), c.page);
        settings().host()->window().performClose();
        clock.runUntilIdle();
    }
    EXPECT_TRUE(settings().v4State().revealCorrections.get());
    EXPECT_EQ(settings().v4State().historyTab.get(), "clipboard");
}

TEST_F(SettingsWindowLinkTest, TheOpenerTheShellSetsIsTheWindowsOwn) {
    auto& opener = SettingsWindowOpener::shared();
    opener.showPage(V4Page::privacy);
    clock.runUntilIdle();
    EXPECT_EQ(settings().v4State().page(), V4Page::privacy);
    settings().state().statsMonth.set(platform::Date{});
    opener.showStatistics();
    clock.runUntilIdle();
    EXPECT_EQ(settings().v4State().page(), V4Page::stats);
    EXPECT_EQ(settings().state().statsMonth.get(), clock.now());
    settings().state().nativePilotBusy.set(true);
    settings().state().progressValue.set(0.25);
    settings().state().modelsEnabled.set(false);
    EXPECT_EQ(opener.currentDownloads(), (SettingsWindowOpener::Downloads{.streamingBusy = true,
                                                                          .streamingProgress = 0,
                                                                          .progressShown = false,
                                                                          .modelsEnabled = false,
                                                                          .progress = 0.25}));
}

TEST_F(SettingsWindowLinkTest, TheCrashReportIsSavedWhereTheWindowsSheetPointsAndAFailedSaveShowsThere) {
    using platform::SavePanels;
    CrashDiagnostics::start();
    settings().show(V4Page::privacy);
    clock.runUntilIdle();
    const std::filesystem::path report = home() / "Documents/report.json";
    std::filesystem::create_directories(report.parent_path());
    desktop.savePanels().script(SavePanels::Answer::ok, report);
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    const SavePanels::Request sheet{{"Marlet-diagnostic.json", {"public.json"}},
                                    settings().host()->window().number()};
    EXPECT_EQ(desktop.savePanels().requests(), std::vector<SavePanels::Request>{sheet});
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(settings().state().diagnosticsSaveFailed.get().resolved(), "");

    desktop.savePanels().script(SavePanels::Answer::ok, home() / "missing/report.json");
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    EXPECT_EQ(settings().state().diagnosticsSaveFailed.get().resolved(),
              "В эту папку не сохранилось. Выберите другую.");
    desktop.savePanels().script(SavePanels::Answer::cancel);
    CrashDiagnostics::exportReport();
    EXPECT_EQ(settings().state().diagnosticsSaveFailed.get().resolved(), "") << "the next export clears it";
    clock.runUntilIdle();
}

} // namespace
} // namespace marlet
