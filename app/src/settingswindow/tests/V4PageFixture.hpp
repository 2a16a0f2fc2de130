#pragma once

#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <memory>
#include <string_view>

namespace marlet::testing {

// A page built again whenever what it reads changes, as the root builds it.
struct PageView {
    V4Pages pages;
    platform::ui::View (V4Pages::*build)() const;
    platform::ui::View body() const { return (pages.*build)(); }
};

// One page of the settings window drawn alone over the controller's model, tall enough to show it
// whole.
class V4PageTest : public PrefsWindowTest {
protected:
    V4PageTest() { controller->reloadState(); }
    PrefsState& model() { return controller->state(); }
    V4Pages pages(PrefsWindow* ctl) { return {&model(), &controller->v4State(), &local, ctl, light}; }
    std::shared_ptr<platform::ui::HostingWindow> page(platform::ui::View (V4Pages::*build)() const,
                                                      bool withController = true) {
        return show(PageView{pages(withController ? controller.get() : nullptr), build},
                    {{0, 0}, {640, 1500}});
    }
    static bool has(platform::ui::HostingWindow& host, std::string_view text) {
        return host.findText(text) != nullptr;
    }

    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

} // namespace marlet::testing
