#pragma once

#include "accessibility/TextWriteTrace.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/SettingsWindowOpener.hpp"
#include "tests/support/AppUiTest.hpp"

#include <string>
#include <vector>

namespace marlet::testing {

// The card hosted by the real controller, with the shell's services noted rather than run: each step
// says whether the panel was still open when it came.
class QuickPanelCardTest : public AppUiTest {
protected:
    QuickPanelCardTest() {
        (void)platform::Defaults::standard().set(TextWriteTrace::defaultsKey, true);
        QuickMenuStyles::store(QuickMenuStyle::full);
        other = launch("com.example.editor", "Editor");
        auto& services = QuickPanelCardServices::shared();
        services.paste = [this](const std::string& text, std::string_view source) {
            note("paste " + std::string(source) + ": " + text);
        };
        services.quit = [this] { note("quit"); };
        ClipboardManager::shared().onChange = [this] { note("clips changed"); };
        SettingsWindowOpener::shared().show = [this](std::optional<V4Page> page) {
            openedPages.push_back(page);
        };
        SettingsWindowOpener::shared().openStatistics = [this] { note("statistics"); };
        clock.runUntilIdle();
    }

    void note(const std::string& step) {
        steps.push_back(step + (controller.isOpen() ? " (open)" : " (closed)"));
    }
    platform::Screen screen() const { return *desktop.screens().mainScreen(); }
    // Opens at the status item and lets the unfold finish.
    void open() {
        // On the panel, which hangs below the status item, so that it stays open.
        desktop.inputEvents().moveMouse(desktop.screens().flipped({1215, 960}));
        controller.statusItemClick(screen(), {{1200, 950}, {30, 24}});
        clock.runUntilIdle();
        clock.advance(0.5);
        clock.runUntilIdle();
    }
    QuickPanelState& state() { return controller.state(); }
    // Lets the card render what the model now says.
    void settle() { clock.runUntilIdle(); }
    platform::ui::HostingWindow& panel() { return *controller.panelWindow(); }
    bool shows(std::string_view identifierOrText) {
        return panel().find(identifierOrText) != nullptr || panel().findText(identifierOrText) != nullptr;
    }
    platform::Rect frameOf(std::string_view identifierOrText) {
        return node(panel(), identifierOrText).frame();
    }

    std::shared_ptr<platform::StandInApp> other;
    QuickPanelController controller;
    std::vector<std::string> steps;
    // The settings pages the panel opened, in order.
    std::vector<std::optional<V4Page>> openedPages;
    std::optional<V4Page> lastOpened() const {
        return openedPages.empty() ? std::nullopt : openedPages.back();
    }
};

} // namespace marlet::testing
