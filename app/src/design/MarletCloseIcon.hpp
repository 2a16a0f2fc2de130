#pragma once

#include "platform/ui/View.hpp"

#include <optional>

namespace marlet {

namespace ui = platform::ui;

// The shared close mark: a cross stroked in an 8-point box centred in a square of `diameter`, with an
// optional ring inside the square's edge. The whole square is its hit area; it has no action of its
// own (callers put it in a button).
struct MarletCloseIcon {
    double diameter = 24;
    ui::Color ink;
    std::optional<ui::Color> border{};

    ui::View body() const;
    bool operator==(const MarletCloseIcon&) const = default;
};

// The cross alone: two diagonals through the centre, as long as the smaller side.
ui::Shape marletCloseMark();

} // namespace marlet
