#pragma once

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"
#include "tests/support/DesktopTest.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace marlet::testing {

// A fresh stand-in desktop with the view layer: shows views in windows of this process and plays the
// person's mouse and keyboard on them through the desktop, running the clock until everything the
// input caused is done. Views are found by accessibility identifier or by the text they show. The
// helpers stand on a desktop fixture: the platform's own (UiTest) or the app's (AppUiTest).
template <class Base> class UiTestOn : public Base {
protected:
    using Base::clock;
    using Base::desktop;
    using HostingWindow = platform::ui::HostingWindow;

    // A window with `root` as its content, in front and key, the application active.
    std::shared_ptr<HostingWindow> show(platform::ui::View root,
                                        platform::Rect frame = {{100, 100}, {400, 300}},
                                        HostingWindow::Style style = {}) {
        auto host = HostingWindow::make({.title = "Test", .frame = frame}, std::move(root), style);
        desktop.application().activate();
        host->window().makeKeyAndOrderFront();
        clock.runUntilIdle();
        return host;
    }

    platform::ui::Node& node(HostingWindow& host, std::string_view identifierOrText) {
        platform::ui::Node* found = host.find(identifierOrText);
        if (!found) {
            found = host.findText(identifierOrText);
        }
        if (!found) {
            ADD_FAILURE() << "no view " << identifierOrText << " in\n" << host.dump();
            static platform::ui::Node* none = nullptr;
            return *none;
        }
        return *found;
    }

    platform::Point centerOf(HostingWindow& host, std::string_view identifierOrText) {
        platform::Rect f = node(host, identifierOrText).frame();
        return host.screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2});
    }

    void click(HostingWindow& host, std::string_view identifierOrText, int clickCount = 1) {
        desktop.inputEvents().click(centerOf(host, identifierOrText), platform::MouseButton::left,
                                    clickCount);
        clock.runUntilIdle();
    }
    void pressMouse(HostingWindow& host, std::string_view identifierOrText) {
        desktop.inputEvents().mouseDown(centerOf(host, identifierOrText));
        clock.runUntilIdle();
    }
    void releaseMouse(platform::Point at) {
        desktop.inputEvents().mouseUp(at);
        clock.runUntilIdle();
    }
    void hover(HostingWindow& host, std::string_view identifierOrText) {
        desktop.inputEvents().moveMouse(centerOf(host, identifierOrText));
        clock.runUntilIdle();
    }
    void moveMouse(platform::Point at) {
        desktop.inputEvents().moveMouse(at);
        clock.runUntilIdle();
    }
    void typeText(std::string_view text) {
        desktop.inputEvents().typeText(text);
        clock.runUntilIdle();
    }
    // A key held down or let go, and everything it caused done.
    void hold(std::uint16_t keyCode, bool down) {
        if (down) {
            desktop.inputEvents().pressKey(keyCode);
        } else {
            desktop.inputEvents().releaseKey(keyCode);
        }
        clock.runUntilIdle();
    }
};

// A box of a fixed size, named for the frames a test reads.
inline platform::ui::View box(const std::string& id, double width, double height,
                              platform::ui::Color color = platform::ui::Color::gray(0.5)) {
    return platform::ui::Shape::rectangle().fill(color).frame(width, height).accessibilityIdentifier(id);
}
using UiTest = UiTestOn<DesktopTest>;

// Pango keeps lengths in 1/1024 point.
inline constexpr double pangoUnit = 1.0 / 1024;

} // namespace marlet::testing
