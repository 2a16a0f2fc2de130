#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4EllipseGlow.hpp"
#include "settings/home/V4HomeFeatureState.hpp"
#include "settings/home/V4HomeLine.hpp"

#include <functional>
#include <optional>

namespace marlet {

// Where a feature row's label keeps room for its switch: the slot's bounds in the row. The first
// slot reported wins.
struct V4HomeSwitchSlot {
    using Value = std::optional<ui::Rect>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& all, const Value& next) {
        if (!all) {
            all = next;
        }
    }
};

// One feature of the home page's list: its icon, title and the line naming its key, and, where the
// feature has one, its switch, drawn over the room the label keeps for it so that a click on the
// switch never reaches the row. A click on the row selects it; the switch toggles, then selects. The
// selected row glows in the feature's tint; an unselected one lifts a point under the pointer.
struct V4HomeFeatureRow {
    static constexpr double minHeight = 56;
    static constexpr double slotWidth = 38;
    static constexpr double slotHeight = 22;

    V4HomeFeatureState state;
    V4HomeLine line;
    bool selected = false;
    V4Palette p;
    std::function<void()> select;
    std::function<void()> toggle;

    // The glow at the top leading corner, `chosen` of the way (0...1) from unselected to selected.
    static V4EllipseGlow glow(ui::Color tint, double chosen, bool dark);

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
