/*
 * Runs the app on a home the desk owns and drives its settings window through the pointer, the
 * wheel and the keys. Every launch goes through launch, which builds a new DictationDesk on the
 * same home, so stored settings last from one launch to the next while the rest is set up again.
 * The window has to be opened, from the status menu or the quick panel, before the methods that
 * click, scroll or show a page, as these work on its host. Views are looked up again after each
 * movement, because scrolling and settling change where they are.
 */
#include "tests/e2e/desk/SettingsDesk.hpp"

#include "common/Localization.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Inspection.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickPanelController.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/rail/V4Nav.hpp"
#include "tests/support/AppPictures.hpp"
#include "tests/support/AppStrings.hpp"

#include <fstream>
#include <sstream>
#include <utility>

namespace marlet::testing {
namespace {

// Where the wheel turns while the page scrolls: inside the page, right of the rail.
constexpr platform::Point overThePage{600, 400};
// A view this close to the window's bottom edge is taken to be hidden below it.
constexpr double bottomMargin = 60;
// The limit on wheel turns for one search or one scroll to the end: 40 turns of 40 make 1600 in
// all, so a view that does not come up cannot keep a loop going.
constexpr int scrollTurns = 40;
constexpr double scrollStep = -40;
// The panel's opening and closing animations are over by then.
constexpr double panelSettles = 0.6;

} // namespace

SettingsDesk::SettingsDesk(const std::optional<platform::Json>& storedDefaults, bool menuBarIcon,
                           std::function<void(DictationDesk&)> beforeLaunch)
    : beforeLaunch_(std::move(beforeLaunch)) {
    // The file has to be there before the launch, which reads it; its folder is made here because
    // a new home may not have it.
    if (storedDefaults) {
        std::filesystem::create_directories(defaultsPath().parent_path());
        std::ofstream(defaultsPath(), std::ios::binary) << platform::dumpJson(*storedDefaults);
    }
    launch();
    // The status menu hangs from the menu-bar icon, which the icon presence shows; the choice is
    // stored, so every later launch shows it too.
    if (menuBarIcon) {
        PresenceStyles::select(PresenceStyle::barIcon);
    }
}

void SettingsDesk::launch() {
    // The home's path is handed over, so the desk inside does not own the folder and a later
    // launch finds the same files.
    app_.emplace(DictationDesk::Gpu::none, home.path(), [this](DictationDesk& desk) {
        // Brings back the login item status that relaunch read from the launch before, as the new
        // desktop does not know it.
        desk.desktop.launchServices().setLoginItemStatus(loginItem_);
        // The installed app's string tables, on a Mac that speaks Russian, and its pictures of the
        // presence styles, which the Appearance page shows.
        installAppStrings(desk.bundle(), {"ru", "en"});
        installAppPictures(desk.bundle());
        platform::Environment::current().set("LANGUAGE", "ru");
        auto& sources = desk.desktop.inputSources();
        sources.enable(platform::InputSources::usID);
        sources.enable(platform::InputSources::russianID);
        sources.select(platform::InputSources::usID);
        LayoutSwitcher::shared().words().setModelsDir(MARLET_LAYOUT_MODELS_DIR);
        if (beforeLaunch_) {
            beforeLaunch_(desk);
        }
        // The exchange empties the hook as it is taken, so it serves one launch. It runs after the
        // lasting hook and can override what that one set.
        if (const auto once = std::exchange(beforeThisLaunch_, {})) {
            once(desk);
        }
    });
}

// Null when there is neither a menu-bar icon nor a hover zone to open the panel from.
platform::ui::HostingWindow* SettingsDesk::openQuickPanel() {
    auto& desk = app();
    auto& quick = QuickPanelController::shared();
    // The menu-bar icon opens the panel by a click, the pointer on it, so the panel stays while the
    // pointer goes from the icon into it; the drop opens it by the pointer resting on it.
    if (const auto items = desk.desktop.statusBar().items(); !items.empty()) {
        const platform::Rect button = items.front()->buttonFrame();
        // The button's frame and the pointer count height from opposite edges, so the centre is
        // flipped before the pointer goes there.
        desk.desktop.inputEvents().moveMouse(desk.desktop.screens().flipped(
            platform::Point{button.minX() + button.size.width / 2, button.minY() + button.size.height / 2}));
        items.front()->click(platform::MouseButton::left);
    } else if (!quick.hoverZones().empty()) {
        const auto& zone = *quick.hoverZones().front();
        const platform::Size size = zone.window().frame().size;
        desk.desktop.inputEvents().moveMouse(zone.screenPoint({size.width / 2, size.height / 2}));
    } else {
        return nullptr;
    }
    // The manual clock does not move by itself, so the opening animation is played out here before
    // the panel is used.
    desk.clock.advance(panelSettles);
    return quick.panelWindow();
}

// Returns the view's centre as it is after the panel has settled, not the point the pointer was
// first sent to; none when the view is missing before or after the move.
std::optional<platform::Point> SettingsDesk::hoverIn(platform::ui::HostingWindow* host,
                                                     std::string_view identifier) {
    auto& desk = app();
    // The panel settles its size once the pointer is over the view; it is then found where it shows.
    auto place = [host, identifier]() -> std::optional<platform::Point> {
        const platform::ui::Node* node = host ? host->find(identifier) : nullptr;
        if (!node) {
            return std::nullopt;
        }
        const platform::Rect frame = node->frame();
        return host->screenPoint({frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2});
    };
    if (!place()) {
        return std::nullopt;
    }
    desk.desktop.inputEvents().moveMouse(*place());
    desk.clock.advance(panelSettles);
    return place();
}

bool SettingsDesk::clickInPanel(platform::ui::HostingWindow* host, std::string_view identifier) {
    // The click goes to the place measured after the hover, as the first one may be out of date
    // once the panel has changed size.
    const std::optional<platform::Point> place = hoverIn(host, identifier);
    if (!place) {
        return false;
    }
    app().desktop.inputEvents().click(*place);
    app().clock.advance(panelSettles);
    return true;
}

platform::ui::HostingWindow* SettingsDesk::openQuickSettings() {
    auto* const panel = openQuickPanel();
    // The strip and the wings show the quick settings while the pointer rests on their settings control.
    if (!panel ||
        (!hoverIn(panel, "quick-panel-strip-settings") && !hoverIn(panel, "quick-panel-wing-settings"))) {
        return nullptr;
    }
    auto& quick = QuickPanelController::shared();
    QuickFlyoutPanel* const flyout = quick.flyoutPanel();
    // The flyout also has to be showing the quick settings, since a visible flyout may be of
    // another kind.
    const bool shown = flyout && flyout->window().isVisible() &&
                       quick.state().flyout().get() == QuickPanelState::FlyoutKind::quickSettings;
    return shown ? &flyout->hosting() : nullptr;
}

bool SettingsDesk::clickInQuickSettings(std::string_view identifier) {
    platform::ui::HostingWindow* const settings = openQuickSettings();
    return settings && clickInPanel(settings, identifier);
}

bool SettingsDesk::openFromQuickPanel() {
    auto* const panel = openQuickPanel();
    if (!panel) {
        return false;
    }
    // The full panel's footer has the link; the compact one, its strip.
    const bool clicked = panel->find("quick-panel-settings")
                             ? clickInPanel(panel, "quick-panel-settings")
                             : clickInPanel(panel, "quick-panel-strip-settings");
    // A click that landed is not enough: the settings window must exist and be visible. The host
    // is checked here because window() dereferences it.
    return clicked && PrefsWindow::shared().host() != nullptr && PrefsWindow::shared().isVisible();
}

bool SettingsDesk::openFromStatusMenu() {
    // The item is chosen by its title in the app's current language, so the text follows the
    // LANGUAGE set before the launch.
    const bool clicked = app().chooseInStatusMenu(Localization::string("menu.prefs", "Настройки…"));
    return clicked && PrefsWindow::shared().host() != nullptr && PrefsWindow::shared().isVisible();
}

platform::ui::HostingWindow& SettingsDesk::window() {
    // Needs an opened settings window; before that there is no host to refer to.
    return *PrefsWindow::shared().host();
}

bool SettingsDesk::click(std::string_view identifier) {
    return clickNode([&] { return window().find(identifier); });
}

bool SettingsDesk::clickText(std::string_view text) {
    return clickNode([&] { return window().findText(text); });
}

bool SettingsDesk::pick(std::string_view identifier, std::string_view option) {
    bool picked = false;
    // The choice is scripted before the click, because the click is what opens the menu. The
    // result is false when the view is missing, no menu opens during the click or the menu has no
    // such option.
    app().desktop.menus().whenNextMenuOpens(
        [&, option = std::string(option)](platform::OpenMenu& menu) { picked = menu.click(option); });
    return click(identifier) && picked;
}

bool SettingsDesk::recordKey(std::string_view identifier, std::string_view key) {
    if (!click(identifier)) {
        return false;
    }
    auto& desk = app();
    // The click has put the key cap into recording; the press and the release are each worked
    // through before the next step, so the recorder sees them as two events. True means the key
    // was pressed, not that the binding was stored.
    desk.scenario.hold(key, true);
    desk.clock.runUntilIdle();
    desk.scenario.hold(key, false);
    desk.clock.runUntilIdle();
    return true;
}

// Takes a way to find the node instead of the node, because the page may rebuild its views while
// it scrolls and a kept pointer would go stale.
bool SettingsDesk::clickNode(const std::function<platform::ui::Node*()>& find) {
    auto& desk = app();
    auto& host = window();
    auto center = [&]() -> std::optional<platform::Point> {
        const platform::ui::Node* node = find();
        if (!node) {
            return std::nullopt;
        }
        const platform::Rect frame = node->frame();
        return platform::Point{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
    };
    if (!center()) {
        return false;
    }
    // The wheel acts on what lies under the pointer, so the pointer goes over the page first.
    desk.desktop.inputEvents().moveMouse(host.screenPoint(overThePage));
    // In a window 700 high the limit is 640: a centre at 900 needs seven turns if each moves the
    // page by 40, ending at 620. A view already above the limit is clicked without scrolling.
    for (int turn = 0; turn < scrollTurns && center()->y > host.window().frame().size.height - bottomMargin;
         ++turn) {
        desk.desktop.inputEvents().scroll(scrollStep);
        desk.clock.runUntilIdle();
    }
    desk.clickIn(host, *find());
    return true;
}

bool SettingsDesk::clickInRail(std::string_view title) {
    // When the window offers this control, it is clicked first so that the rail has its full list;
    // without it the rail is searched as it stands.
    if (window().find("settings-open-all") && !click("settings-open-all")) {
        return false;
    }
    return clickNode([&]() -> platform::ui::Node* {
        // The search stays inside the rail, since the open page may show the same words as a
        // heading.
        platform::ui::Node* rail = window().find("settings-rail");
        return rail ? platform::ui::findByText(*rail, title) : nullptr;
    });
}

bool SettingsDesk::showPage(V4Page page) {
    // Home has a control of its own, so it is not looked up among the sections.
    if (page == V4Page::home) {
        return click("settings-home") && PrefsWindow::shared().v4State().page() == page;
    }
    std::optional<V4Text> title;
    for (const auto& section : V4Nav::sections()) {
        for (const auto& entry : section.items) {
            if (entry.page == page) {
                title = entry.en;
            }
        }
    }
    // A page without a rail entry has no title and gives false. The page state is compared at the
    // end, so a click that led elsewhere is not taken for success.
    return title && clickInRail(title->resolved()) && PrefsWindow::shared().v4State().page() == page;
}

bool SettingsDesk::scrollPageToEnd() {
    auto& desk = app();
    auto& host = window();
    // The window's dump before and after tells whether the wheel moved anything: a page that fits
    // the window leaves it the same and gives false.
    const std::string before = host.dump();
    desk.desktop.inputEvents().moveMouse(host.screenPoint(overThePage));
    for (int turn = 0; turn < scrollTurns; ++turn) {
        desk.desktop.inputEvents().scroll(scrollStep);
        desk.clock.runUntilIdle();
    }
    return host.dump() != before;
}

void SettingsDesk::closeWindow() {
    window().window().performClose();
    app().clock.runUntilIdle();
}

void SettingsDesk::relaunch(std::function<void(DictationDesk&)> beforeThisLaunch) {
    // Read while the old launch still exists, as the reset below takes its desktop away. The old
    // app is gone before the new one starts on the same home, and the hook is stored before launch
    // takes it.
    loginItem_ = app().desktop.launchServices().loginItemStatus();
    app_.reset();
    beforeThisLaunch_ = std::move(beforeThisLaunch);
    launch();
}

void SettingsDesk::quit() {
    // The desk object stays in place after the app has quit; relaunch is what replaces it.
    app().quit();
}

std::filesystem::path SettingsDesk::defaultsPath() const {
    // Built from the home and not from the running app, because the constructor needs it before
    // the first launch.
    return home.path() / "Library/Preferences" / (std::string(FixtureBundle::identifier) + ".json");
}

platform::Json SettingsDesk::defaultsFile() const {
    std::ifstream in(defaultsPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = platform::parseJson(text.str());
    // Text that does not parse gives an empty object, so a caller cannot tell a damaged store from
    // an empty one here.
    return parsed ? *parsed : platform::Json::object();
}

} // namespace marlet::testing
