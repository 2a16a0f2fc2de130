#pragma once

#include "input/shortcuts/ShortcutCaptureEvent.hpp"
#include "input/shortcuts/ShortcutCaptureGesture.hpp"
#include "platform/desktop/Event.hpp"

#include <functional>

namespace marlet {

// The key handling of a recorder's focused, invisible capture view: it takes this process's key-down,
// key-up and modifier-change events while a recorder is open and passes none of them on. Escape alone
// cancels; with `allowsOff`, Delete or Forward Delete alone clears the shortcut. Main thread.
class ShortcutCaptureNSView {
public:
    bool allowsOff = false;
    std::function<void(const ShortcutCaptureEvent&)> onEvent;
    std::function<void()> onCancel;
    std::function<void()> onClear;
    ShortcutCaptureGesture gesture;

    void keyDown(const platform::Event& event);
    void keyUp(const platform::Event& event);
    void flagsChanged(const platform::Event& event);
    // Its window resigned key, or the application resigned active: the recording is cancelled.
    void resign();

private:
    void send(const std::optional<ShortcutCaptureEvent>& event) const;
};

} // namespace marlet
