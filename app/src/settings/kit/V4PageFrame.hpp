#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

// A settings page: the large title with the month-saved link at the end of its line (when the
// environment holds a month value), the content below, all inside the page's outer margins, which
// shrink in the compact window.
struct V4PageFrame {
    std::string title; // resolved by the caller
    V4Palette p;
    bool compact = false;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
