#pragma once

#include "platform/desktop/LaunchServices.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/V4Page.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace marlet::testing {

// The settings window as a person uses it: Marlet on the dictation desk with the shipped layout
// models (U.S. and Russian enabled, U.S. selected) in a home the desk keeps across launches, the
// window opened from the status item's menu or its panel and its controls clicked where they show.
// `relaunch` quits the app and launches it again in the same home, so a setting is read back as the
// next launch finds it.
class SettingsDesk : detail::HomeBeforePlatform {
public:
    // Given `storedDefaults`, the app's defaults file holds them before the first launch, as earlier
    // runs or another program left it. With `menuBarIcon` the first launch selects the icon presence,
    // from which the status menu hangs; without it the presence is what the store holds.
    // `beforeLaunch` puts what a longer road needs in place before every launch, after the desk's own.
    explicit SettingsDesk(const std::optional<platform::Json>& storedDefaults = std::nullopt,
                          bool menuBarIcon = true, std::function<void(DictationDesk&)> beforeLaunch = {});
    SettingsDesk(const SettingsDesk&) = delete;
    SettingsDesk& operator=(const SettingsDesk&) = delete;

    // The running launch.
    DictationDesk& app() { return *app_; }
    const DictationDesk& app() const { return *app_; }

    // Clicks "Settings…" in the status item's menu, in the app's language. False when the menu has
    // no such row or no window showed.
    bool openFromStatusMenu();
    // Opens the status item's panel by a click, or the drop's by resting the pointer on it, and
    // clicks its settings link. False when the panel showed no such link or no window showed.
    bool openFromQuickPanel();
    // Opens the status item's panel, rests the pointer on its settings control until the quick settings
    // show beside it and clicks their view with this identifier. False when the quick settings did not
    // show or show no such view.
    bool clickInQuickSettings(std::string_view identifier);
    // The settings window's host; it exists once the window was opened.
    platform::ui::HostingWindow& window();
    // Clicks the view with this identifier, or the first view showing this text, scrolling the page
    // down to it first. False when the window shows no such view.
    bool click(std::string_view identifier);
    bool clickText(std::string_view text);
    // Opens the select with this identifier and picks its entry titled `option` ("#2" is the third).
    // False when the select or the entry is not there.
    bool pick(std::string_view identifier, std::string_view option);
    // Clicks the key cap with this identifier and presses and releases `key` ("rightctrl") while it
    // listens. False when the window shows no such key cap.
    bool recordKey(std::string_view identifier, std::string_view key);
    // Clicks the rail's entry with this title, opening all of the rail's entries first where it shows
    // only home. False when the rail has no such entry.
    bool clickInRail(std::string_view title);
    // Clicks the rail's entry of `page` (home's too); false when the window did not go to it.
    bool showPage(V4Page page);
    // Turns the wheel over the page until its end shows; false when the page did not move, as it fits
    // the window.
    bool scrollPageToEnd();
    // Closes the window as its close button does.
    void closeWindow();

    // `beforeThisLaunch` puts what the next launch alone finds in place, after the desk's own.
    void relaunch(std::function<void(DictationDesk&)> beforeThisLaunch = {});
    // Quits the app; `relaunch` launches it again.
    void quit();
    // The app's defaults domain as its file holds it; empty before anything was stored.
    platform::Json defaultsFile() const;
    std::filesystem::path defaultsPath() const;

private:
    bool clickNode(const std::function<platform::ui::Node*()>& find);
    // The panel as `openFromQuickPanel` opens it; null when none opened.
    platform::ui::HostingWindow* openQuickPanel();
    // The quick settings beside the panel as `clickInQuickSettings` opens them; null when none showed.
    platform::ui::HostingWindow* openQuickSettings();
    // Rests the pointer on the view with this identifier in the panel or its quick settings, and clicks
    // it. Where it then shows, or nothing when `host` shows no such view.
    std::optional<platform::Point> hoverIn(platform::ui::HostingWindow* host, std::string_view identifier);
    bool clickInPanel(platform::ui::HostingWindow* host, std::string_view identifier);
    void launch();

    std::function<void(DictationDesk&)> beforeLaunch_;
    std::function<void(DictationDesk&)> beforeThisLaunch_;
    std::optional<DictationDesk> app_;
    // The system's login item outlives the app's launches.
    platform::LaunchServices::LoginItemStatus loginItem_ =
        platform::LaunchServices::LoginItemStatus::notRegistered;
};

} // namespace marlet::testing
