#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The time saved this month and how to open the statistics page.
struct V4MonthSaved {
    double seconds = 0;
    std::function<void()> open;
};

// The environment entry `v4MonthSaved`: set by the settings root on its pages, absent on the
// statistics page.
struct V4MonthSavedKey {
    using Value = std::optional<V4MonthSaved>;
    static Value defaultValue() { return std::nullopt; }
};

// "Saved this month" with the amount and an arrow, a plain button that opens the statistics page.
struct V4MonthSavedLink {
    V4MonthSaved month;
    V4Palette p;

    ui::View body() const;
};

} // namespace marlet
