#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The onboarding's windows, the tour and the download question: windows without a title bar that can
// become key and main, draw their own rounded card on a clear background with the window's shadow,
// move when their background is dragged, and are kept when closed so that they can be shown again.
// The title is never drawn; the window list and the accessibility tree name the window by it, in the
// interface language in force.
// `styleMask` holds the platform's `WindowStyle` bits; the tour's own buttons need its window
// closable and miniaturisable, the question's window has none.
struct OnboardingWindow {
    static std::shared_ptr<ui::HostingWindow> make(std::string identifier, InterfaceText title,
                                                   ui::Size contentSize, std::uint64_t styleMask,
                                                   ui::View root);
};

} // namespace marlet
