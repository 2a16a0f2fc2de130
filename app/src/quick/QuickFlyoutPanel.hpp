#pragma once

#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The window of the flyout beside the quick panel: a floating panel over every Space that never
// becomes main, takes the keyboard only while its content asks for it, and hands Escape to its
// owner. The first click on it acts at once.
// The quick panel's windows: borderless, clear, floating over every Space at the status level, never
// main; the first click on them acts at once.
platform::Window::Options quickPanelWindowOptions(platform::Size size);
platform::ui::HostingWindow::Style quickPanelWindowStyle();

class QuickFlyoutPanel {
public:
    explicit QuickFlyoutPanel(platform::ui::View content);

    bool acceptsKeyboard() const;
    void setAcceptsKeyboard(bool accepts);
    // Escape while the panel is key; nobody else sees that key.
    std::function<void()> onEscape;

    platform::ui::HostingWindow& hosting() const { return *hosting_; }
    platform::Window& window() const { return hosting_->window(); }

    static constexpr platform::Size initialSize{348, 120};

private:
    std::shared_ptr<platform::ui::HostingWindow> hosting_;
};

} // namespace marlet
