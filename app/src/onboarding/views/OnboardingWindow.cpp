/*
 * Fills in the window options and the hosting style that the onboarding's windows share, and hands
 * them to the hosting window with the root view.
 */
#include "onboarding/views/OnboardingWindow.hpp"

namespace marlet {

std::shared_ptr<ui::HostingWindow> OnboardingWindow::make(std::string identifier, InterfaceText title,
                                                          ui::Size contentSize, std::uint64_t styleMask,
                                                          ui::View root) {
    platform::Window::Options options;
    options.title = title.resolved();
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
    // The closure takes over the title and resolves it at each call, so this move has to stay
    // after `options.title` has been resolved above.
    style.title = [title = std::move(title)] { return title.resolved(); };
    return ui::HostingWindow::make(std::move(options), std::move(root), style);
}

} // namespace marlet
