#pragma once

#include "platform/foundation/Environment.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace marlet::testing {

// One settings page drawn alone over the controller's model (or over no controller), built again
// whenever what it reads changes, as the root builds it; tall enough to show it whole.
class SettingsPageTest : public PrefsWindowTest {
protected:
    struct ShownPage {
        V4Pages pages;
        platform::ui::View (V4Pages::*build)() const;
        platform::ui::View body() const { return (pages.*build)(); }
    };

    SettingsPageTest() {
        controller->reloadState();
        platform::Environment::current().set("MARLET_STAND_PERMISSIONS", std::nullopt);
    }
    PrefsState& model() { return controller->state(); }
    V4State& v4() { return controller->v4State(); }
    std::shared_ptr<platform::ui::HostingWindow> page(platform::ui::View (V4Pages::*build)() const,
                                                      bool withController = true, double width = 640) {
        return show(
            ShownPage{{&model(), &v4(), &local, withController ? controller.get() : nullptr, light}, build},
            {{0, 0}, {width, 1800}});
    }
    static bool has(platform::ui::HostingWindow& host, std::string_view text) {
        return host.findText(text) != nullptr;
    }
    // Where a text is drawn, from the top; fails when it is not there.
    static double topOf(platform::ui::HostingWindow& host, std::string_view text) {
        platform::ui::Node* node = host.findText(text);
        EXPECT_NE(node, nullptr) << text;
        return node ? node->frame().origin.y : -1;
    }

    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

} // namespace marlet::testing
