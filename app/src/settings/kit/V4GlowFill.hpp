#pragma once

#include "platform/ui/View.hpp"

#include <vector>

namespace marlet {

namespace ui = platform::ui;

// A card's own glowing background: a flat base under radial glows, the first layer in front. The
// caller clips it to the card.
struct V4GlowFill {
    struct Layer {
        ui::Color color;
        double r = 0;
        double x = 0; // centre in unit coordinates of the area; outside 0...1 lies outside it
        double y = 0;
        bool operator==(const Layer&) const = default;
    };

    ui::Color base;
    std::vector<Layer> layers;

    ui::View body() const;
    bool operator==(const V4GlowFill&) const = default;
};

} // namespace marlet
