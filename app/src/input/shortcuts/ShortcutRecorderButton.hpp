#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The small change control beside a shortcut: it opens the recorder popover below itself and hands
// the owner what the person recorded (none: the shortcut switched off), then closes it. Cancel closes
// it without a call.
struct ShortcutRecorderButton {
    std::optional<ShortcutBinding> binding;
    bool allowsOff = false;
    std::vector<ShortcutConflict> conflicts;
    ui::Color accent;
    ui::Color foreground;
    ui::Color fill;
    ui::Color stroke;
    std::function<void(std::optional<ShortcutBinding>)> onPick;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
