#include "onboarding/views/OnboardingWindow.hpp"

namespace marlet {

std::shared_ptr<ui::HostingWindow> OnboardingWindow::make(std::string identifier, std::string title,
                                                          ui::Size contentSize, std::uint64_t styleMask,
                                                          ui::View root) {
    platform::Window::Options options;
    options.title = std::move(title);
    options.identifier = std::move(identifier);
    options.frame = {{0, 0}, contentSize};
    options.canBecomeKey = true;
    options.canBecomeMain = true;
    options.releasedWhenClosed = false;
    options.styleMask = styleMask;
    ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = ui::Color::clear();
    style.hasShadow = true;
    style.movableByWindowBackground = true;
    return ui::HostingWindow::make(std::move(options), std::move(root), style);
}

} // namespace marlet
