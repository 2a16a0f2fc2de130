#pragma once

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/ViewGraph.hpp"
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
    // Clicks reach only what lies on the screen: a long page asks for a shorter window.
    std::shared_ptr<platform::ui::HostingWindow> page(platform::ui::View (V4Pages::*build)() const,
                                                      bool withController = true, double height = 1500) {
        return show(PageView{pages(withController ? controller.get() : nullptr), build},
                    {{0, 0}, {640, height}});
    }
    // Clicks the control at the trailing end of the row labelled `label`.
    void clickRowControl(platform::ui::HostingWindow& host, std::string_view label) {
        namespace ui = platform::ui;
        ui::Node& root = *host.graph().root();
        const auto buttons =
            ui::findAll(root, [](const ui::Node& n) { return n.blueprint().kind() == "button"; });
        for (ui::Node* text :
             ui::findAll(root, [&](const ui::Node& n) { return n.blueprint().textContent(n) == label; })) {
            const platform::Rect at = text->frame();
            std::optional<platform::Rect> last;
            for (ui::Node* button : buttons) {
                const platform::Rect b = button->frame();
                const double middle = b.minY() + b.size.height / 2;
                if (b.minX() > at.maxX() && middle > at.minY() - 26 && middle < at.maxY() + 26 &&
                    (!last || b.minX() > last->minX())) {
                    last = b;
                }
            }
            if (last) {
                desktop.inputEvents().click(host.screenPoint(
                    {last->minX() + last->size.width / 2, last->minY() + last->size.height / 2}));
                clock.runUntilIdle();
                return;
            }
        }
        ADD_FAILURE() << "no control beside " << label << " in\n" << host.dump();
    }
    // Types into the page's `index`th text field and presses Return.
    void enter(platform::ui::HostingWindow& host, std::size_t index, std::string_view text) {
        namespace ui = platform::ui;
        const auto fields = ui::findAll(*host.graph().root(),
                                        [](const ui::Node& n) { return ui::hostedControl(n) != nullptr; });
        ASSERT_LT(index, fields.size());
        const platform::Rect at = fields[index]->frame();
        desktop.inputEvents().click(host.screenPoint({at.minX() + 5, at.minY() + 5}));
        clock.runUntilIdle();
        typeText(text);
        tapKey(platform::KeyCode::returnKey);
        clock.runUntilIdle();
    }
    static bool has(platform::ui::HostingWindow& host, std::string_view text) {
        return host.findText(text) != nullptr;
    }

    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

} // namespace marlet::testing
