#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace platform::ui {
class Context;
}

// The two switches of how dictated text is written: no capital at sentence starts, no final period.
// Each keeps its own copy of its setting, read when the rows first appear, and writes every change
// straight to the dictation output's key; nothing else is told.
struct V4DictationFormatRows {
    V4Palette p;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
