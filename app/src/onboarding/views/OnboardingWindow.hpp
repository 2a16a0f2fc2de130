#pragma once

#include "platform/ui/HostingWindow.hpp"

#include <memory>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The onboarding's windows, the tour and the download question: borderless windows that can become
// key and main, draw their own rounded card on a clear background with the window's shadow, move
// when their background is dragged, and are kept when closed so that they can be shown again. The
// title is never drawn; the window list and the accessibility tree name the window by it.
struct OnboardingWindow {
    static std::shared_ptr<ui::HostingWindow> make(std::string identifier, std::string title,
                                                   ui::Size contentSize, ui::View root);
};

} // namespace marlet
