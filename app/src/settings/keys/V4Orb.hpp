#pragma once

#include "platform/ui/Paint.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// A warm glowing orb of `size` points across, for the settings illustrations. Below 40 points it is
// a small bead that keeps its last colour to the rim under one glow; from 40 points on, a larger orb
// whose edge fades out, under two glows. Either is lit up and to the leading side and drawn whole.
struct V4Orb {
    static constexpr double largeFrom = 40;

    double size = 0;

    // A disc filling its frame, lit at `light` (a unit point of the frame): its colours run from the
    // light to the rim in every direction, the last stop on the rim, so that a gradient ending in a
    // fade leaves a soft edge all round rather than a lopsided disc cut on its far side.
    static ui::View litDisc(ui::Gradient stops, ui::UnitPoint light);

    ui::View body() const;
    bool operator==(const V4Orb&) const = default;
};

} // namespace marlet
