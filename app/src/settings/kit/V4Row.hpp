#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <optional>
#include <string>

namespace marlet {

// The settings pages' row: the label (with an optional view before and after it) and an optional
// hint under it on the leading side, the control on the trailing side at its ideal size (or, for a
// control that gives way, at what the label leaves free); at least 52 points high. A warning row
// colours its label and tints its background.
struct V4Row {
    InterfaceText label;
    std::optional<ui::View> lead;
    std::optional<ui::View> labelExtra;
    std::optional<InterfaceText> hint;
    bool warn = false;
    V4Palette p;
    ui::View control;             // empty: no control, no spacing for it
    bool controlGivesWay = false; // a select with a long title, which cuts it rather than the label

    ui::View body() const;
};

} // namespace marlet
