#pragma once

#include "platform/ui/Font.hpp"

namespace marlet::platform::ui {

// A font's vertical measures in points: its ascent and descent (a positive distance below the
// baseline), unrounded, and the height of one laid-out line of "Ág" at its ideal size. Measured once
// per font and kept for the life of the process; the same on every machine, as the fonts are.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;

    // Main thread, like all text layout.
    static const FontMetrics& of(const Font& font);
    bool operator==(const FontMetrics&) const = default;
};

} // namespace marlet::platform::ui
