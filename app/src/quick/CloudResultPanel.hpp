#pragma once

#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/KeyPress.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The keys the result panel hands its window.
enum class CloudResultKey { escape, primary };

// The floating panel of the cloud result window: Command-Return and Esc become window keys, the
// standard edit shortcuts reach the first responder, and whether it takes the keyboard may change
// while it is shown. Main thread.
class CloudResultPanel {
public:
    // Command-Return (or keypad Enter) and a bare Esc; only Shift, Control, Option and Command count.
    static std::optional<CloudResultKey> key(std::uint16_t keyCode, std::uint64_t modifiers);
    // The edit command of a Command shortcut, by the character its key types where the person types:
    // "copy:", "cut:", "paste:", "selectAll:", "undo:", "redo:" (Command-Shift-Z).
    static std::optional<std::string_view> editSelector(std::uint16_t keyCode, std::uint64_t modifiers);

    CloudResultPanel();

    ui::HostingWindow& host() const { return *host_; }
    platform::Window& window() const { return host_->window(); }
    const std::shared_ptr<ui::HostingWindow>& sharedHost() const { return host_; }

    bool acceptsKeyboard() const { return window().canBecomeKey(); }
    void setAcceptsKeyboard(bool accepts) { window().setCanBecomeKey(accepts); }

    // Takes a window key and answers whether it used it.
    std::function<bool(CloudResultKey)> onKey{};

private:
    bool performKeyEquivalent(const ui::KeyPress& press);
    bool keyDown(const ui::KeyPress& press);

    std::shared_ptr<ui::HostingWindow> host_;
};

} // namespace marlet
