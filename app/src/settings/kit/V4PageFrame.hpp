#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"

#include <optional>
#include <string>

namespace marlet {

// A settings page: the large title with the month-saved link at the end of its line (when the
// environment holds a month value), the content below, all inside the page's outer margins, which
// shrink in the compact window.
struct V4PageFrame {
    InterfaceText title;
    V4Palette p;
    bool compact = false;
    ui::View content;

    ui::View body(ui::Context& context) const;

    // The page's margins and its title line, which every page of the window shares so that the title
    // stays in place when the person switches pages.
    static ui::EdgeInsets margins(bool compact);
    static ui::View heading(const InterfaceText& title, std::optional<V4MonthSaved> month,
                            const V4Palette& p);
};

} // namespace marlet
