#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The settings row that switches the clipboard menu's Control-Option-V shortcut. It shows the stored
// value, also a value written elsewhere while the row is on screen, and a click writes the other one.
struct ClipboardMenuShortcutSetting {
    V4Palette p;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
