#pragma once

#include "platform/foundation/Json.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace marlet::testing {

// The settings window as a person uses it: Marlet on the dictation desk in a home the desk keeps
// across launches, the window opened from the status item's menu and its controls clicked where
// they show. `relaunch` quits the app and launches it again in the same home, so a setting is read
// back as the next launch finds it.
class SettingsDesk : detail::HomeBeforePlatform {
public:
    // `beforeLaunch` runs before every launch, the first and each relaunch.
    explicit SettingsDesk(DictationDesk::BeforeLaunch beforeLaunch = {});
    SettingsDesk(const SettingsDesk&) = delete;
    SettingsDesk& operator=(const SettingsDesk&) = delete;

    // The running launch.
    DictationDesk& app() { return *app_; }
    const DictationDesk& app() const { return *app_; }

    // Clicks "Settings…" in the status item's menu, in the app's language. False when the menu has
    // no such row or no window showed.
    bool openFromStatusMenu();
    // The settings window's host; it exists once the window was opened.
    platform::ui::HostingWindow& window();
    // Clicks the view with this identifier, or the first view showing this text, scrolling the page
    // down to it first. False when the window shows no such view.
    bool click(std::string_view identifier);
    bool clickText(std::string_view text);
    // Clicks the rail's entry with this title, opening all of the rail's entries first where it shows
    // only home. False when the rail has no such entry.
    bool clickInRail(std::string_view title);
    // Closes the window as its close button does.
    void closeWindow();

    void relaunch();
    // The app's defaults domain as its file holds it; empty before anything was stored.
    platform::Json defaultsFile() const;

private:
    bool clickNode(const std::function<platform::ui::Node*()>& find);

    DictationDesk::BeforeLaunch beforeLaunch_;
    std::optional<DictationDesk> app_;
};

} // namespace marlet::testing
