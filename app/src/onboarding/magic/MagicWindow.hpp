#pragma once

#include "platform/ui/HostingWindow.hpp"

namespace marlet::MagicWindow {

// One above the status bar, so the scene covers the menu bar too.
inline constexpr int level = platform::WindowLevel::statusBar + 1;

// A borderless, transparent window over a whole screen that can be key but never main.
std::shared_ptr<platform::ui::HostingWindow> make(platform::Rect frame, platform::ui::View root);

} // namespace marlet::MagicWindow
