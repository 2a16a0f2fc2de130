#pragma once

#include "input/shortcuts/ShortcutCaptureNSView.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

namespace ui = platform::ui;

// The recorder's invisible capture view in a view tree: it becomes first responder of its window as
// soon as it is in one and hands every key-down, key-up and modifier change to its
// `ShortcutCaptureNSView`.
struct ShortcutCaptureView {
    bool allowsOff = false;
    std::function<void(const ShortcutCaptureEvent&)> onEvent;
    std::function<void()> onCancel;
    std::function<void()> onClear;

    ui::View body() const;
};

} // namespace marlet
