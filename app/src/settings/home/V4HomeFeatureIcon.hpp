#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

// A feature's icon: its symbol in white on a rounded tile of its tint, `size` points square. Hidden
// from accessibility: the row's title names the feature.
struct V4HomeFeatureIcon {
    std::string symbol;
    ui::Color tint;
    double size = 0;
    V4Palette p;

    ui::View body() const;
    bool operator==(const V4HomeFeatureIcon&) const = default;
};

} // namespace marlet
