#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The e-mail signature's several-line box: it shows what `text` gives and hands every edit to it at
// once, with no save step; Return adds a line. It keeps only whether it has the keyboard focus.
struct V4SignatureEditor {
    static constexpr double height = 96;

    ui::Binding<std::string> text;
    V4Palette p;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
