#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// A warm glowing orb of `size` points across, for the settings illustrations. Below 40 points it is
// a small bead that keeps its last colour to the rim under one glow; from 40 points on, a larger orb
// whose edge fades out, under two glows.
struct V4Orb {
    static constexpr double largeFrom = 40;

    double size = 0;

    ui::View body() const;
    bool operator==(const V4Orb&) const = default;
};

} // namespace marlet
