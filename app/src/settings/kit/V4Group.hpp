#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Text.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// A group of a settings page: an optional upper-case heading (with a badge after it), the rows in
// their box, an optional footnote, and the space before the next group.
struct V4Group {
    // The space below each group, which keeps the page's column apart.
    static constexpr double spacing = 22;

    std::optional<InterfaceText> title; // shown upper-cased
    std::optional<ui::View> titleBadge; // shown only with a title
    std::optional<ui::Text> foot;
    V4Palette p;
    std::vector<ui::View> rows;

    ui::View body() const;
};

} // namespace marlet
