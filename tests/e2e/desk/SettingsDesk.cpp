#include "tests/e2e/desk/SettingsDesk.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/Inspection.hpp"
#include "presence/PresenceStyle.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <fstream>
#include <sstream>

namespace marlet::testing {
namespace {

// Where the wheel turns while the page scrolls: inside the page, right of the rail.
constexpr platform::Point overThePage{600, 400};
// A view this close to the window's bottom edge is taken to be hidden below it.
constexpr double bottomMargin = 60;
constexpr int scrollTurns = 40;
constexpr double scrollStep = -40;

} // namespace

SettingsDesk::SettingsDesk(DictationDesk::BeforeLaunch beforeLaunch)
    : beforeLaunch_(std::move(beforeLaunch)) {
    app_.emplace(DictationDesk::Gpu::none, home.path(), beforeLaunch_);
    // The status menu hangs from the menu-bar icon, which the icon presence shows; the choice is
    // stored, so every later launch shows it too.
    PresenceStyles::select(PresenceStyle::barIcon);
}

bool SettingsDesk::openFromStatusMenu() {
    const bool clicked = app().chooseInStatusMenu(Localization::string("menu.prefs", "Настройки…"));
    return clicked && PrefsWindow::shared().host() != nullptr && PrefsWindow::shared().isVisible();
}

platform::ui::HostingWindow& SettingsDesk::window() {
    return *PrefsWindow::shared().host();
}

bool SettingsDesk::click(std::string_view identifier) {
    return clickNode([&] { return window().find(identifier); });
}

bool SettingsDesk::clickText(std::string_view text) {
    return clickNode([&] { return window().findText(text); });
}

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
    desk.desktop.inputEvents().moveMouse(host.screenPoint(overThePage));
    for (int turn = 0; turn < scrollTurns && center()->y > host.window().frame().size.height - bottomMargin;
         ++turn) {
        desk.desktop.inputEvents().scroll(scrollStep);
        desk.clock.runUntilIdle();
    }
    desk.desktop.inputEvents().click(host.screenPoint(*center()));
    desk.clock.runUntilIdle();
    return true;
}

bool SettingsDesk::clickInRail(std::string_view title) {
    if (window().find("settings-open-all") && !click("settings-open-all")) {
        return false;
    }
    return clickNode([&]() -> platform::ui::Node* {
        platform::ui::Node* rail = window().find("settings-rail");
        return rail ? platform::ui::findByText(*rail, title) : nullptr;
    });
}

void SettingsDesk::closeWindow() {
    window().window().performClose();
    app().clock.runUntilIdle();
}

void SettingsDesk::relaunch() {
    app_.reset();
    app_.emplace(DictationDesk::Gpu::none, home.path(), beforeLaunch_);
}

platform::Json SettingsDesk::defaultsFile() const {
    const auto domain = platform::Bundle::main().bundleIdentifier().value_or("Marlet");
    std::ifstream in(home.path() / "Library/Preferences" / (domain + ".json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = platform::parseJson(text.str());
    return parsed ? *parsed : platform::Json::object();
}

} // namespace marlet::testing
