#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <optional>

namespace marlet {

class V4State;

// The time saved this month and the window state whose statistics page the link opens (none: it
// opens nothing). A value, so that a root rebuilt with the same amount leaves its pages as they are.
struct V4MonthSaved {
    double seconds = 0;
    V4State* opens = nullptr;

    bool operator==(const V4MonthSaved&) const = default;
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
