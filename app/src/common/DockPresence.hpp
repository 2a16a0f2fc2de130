#pragma once

namespace marlet::platform {
class Window;
}

// The Dock icon follows the app's ordinary windows: the app lives in the menu bar (accessory) and
// shows its icon (regular) only while a settings, meetings or feedback window is open.
namespace marlet::DockPresence {

// Main thread. Called by those windows when they are shown.
void showIcon();
// Main thread. Called by those windows as they are about to close, with themselves.
void refresh(const platform::Window* closing = nullptr);

} // namespace marlet::DockPresence
