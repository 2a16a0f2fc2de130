#pragma once

#include "platform/ui/CustomLayout.hpp"

namespace marlet {

namespace ui = platform::ui;

// How many key units a key of a `V4UnitRow` takes; one when the key says nothing.
struct V4UnitKey {
    using Value = double;
    static Value defaultValue() { return 1.0; }
};

// Declares the key units of the view it is applied to.
struct V4Units {
    double u = 1;

    ui::View operator()(const ui::View& key) const { return key.layoutValue<V4UnitKey>(u); }
};

// A row of keys 34 points high that shares its width, less the gaps, among the keys in proportion to
// their units. The units must add up to more than 0; a row whose units do not places nothing.
struct V4UnitRow {
    static constexpr double height = 34;
    static constexpr double widthWhenOpen = 600;

    double spacing = 0;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
    void placeSubviews(ui::Rect bounds, ui::ProposedSize proposal, ui::LayoutSubviews& subviews) const;
};

} // namespace marlet
