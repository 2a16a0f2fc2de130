#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

namespace ShortcutRecorderLayout {
inline constexpr double width = 310;
inline constexpr double padding = 17;
ui::Font messageFont();
// The message line's least height: the message font's line, rounded up, twice.
double messageHeight();
} // namespace ShortcutRecorderLayout

// The recorder's popover: what it heard, why a combination is refused, and the buttons to switch the
// shortcut off or to cancel. Each opening starts from a fresh recorder state; keys are recorded only
// while it is shown.
struct ShortcutRecorderPopover {
    std::optional<ShortcutBinding> binding;
    bool allowsOff = false;
    std::vector<ShortcutConflict> conflicts;
    ui::Color accent;
    ui::Color foreground;
    std::function<void(std::optional<ShortcutBinding>)> onCommit; // none: switch the shortcut off
    std::function<void()> onCancel;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
