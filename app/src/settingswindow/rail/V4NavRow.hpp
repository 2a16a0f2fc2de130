#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/rail/V4Nav.hpp"

#include <functional>

namespace marlet {

// One row of the settings rail: the entry's icon and title (13 points on one line, else 12 points,
// else 12 points wrapping), the statistics or keep-awake dot, and the selected or hovered face. A
// press runs `action` when there is one, else shows the entry's page.
struct V4NavRow {
    V4NavItem item;
    V4State* v4 = nullptr;
    V4Palette p;
    // Points kept free at the trailing end for a control laid over the row.
    double trailingReserve = 0;
    std::function<void()> action;

    static constexpr double width = V4State::railWidth - 24;
    static constexpr double minHeight = 29;

    bool selected() const;
    ui::View body(ui::Context& context) const;
    // The title candidates in the order they are tried.
    ui::View title(bool selected) const;

private:
    ui::View dot() const;
};

} // namespace marlet
