#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/InputEvents.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace marlet {
namespace platform {
class Timer;
namespace ui {
class HostingWindow;
}
} // namespace platform

class ReturnOfferPlate;

// The plate on screen: a floating non-activating panel in the bottom-right corner of the screen under
// the pointer, that never becomes key or main, so the field the person types in keeps the keyboard;
// Escape anywhere closes it, and its countdown ticks every 0.25 s, menus open or not. Main thread.
class ReturnOfferPlatePanel {
public:
    static constexpr double margin = 16;
    static constexpr double aboveResultWindow = 8;
    static constexpr int escapeKeyCode = 53;

    static ReturnOfferPlatePanel& shared();
    ~ReturnOfferPlatePanel();

    // The presenter of the plate: false only when there is no screen.
    bool show(ReturnOfferPlate& plate);
    // The dismisser; the window stays for the next showing.
    void hide();

    static std::shared_ptr<platform::ui::HostingWindow> makeWindow();
    static platform::Rect cornerFrame(platform::Size size, const platform::Rect& visibleFrame,
                                      const std::optional<platform::Rect>& resultWindowFrame);
    static void keyDown(const platform::Event& event, ReturnOfferPlate& plate);

    // The cloud result window's frame while it is visible; the shell provides it.
    std::function<std::optional<platform::Rect>()> resultWindowFrame;

    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return window_; }
    bool hasKeyMonitor() const { return keyMonitor_.has_value(); }
    bool hasTimer() const { return timer_ != nullptr; }

private:
    std::shared_ptr<platform::ui::HostingWindow> window_;
    std::optional<platform::InputEvents::MonitorToken> keyMonitor_;
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace marlet
