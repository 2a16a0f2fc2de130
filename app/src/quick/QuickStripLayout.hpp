#pragma once

namespace marlet {

// How the strip style shares its width: every flyout unit, the insert unit and the record button get
// one capped unit, and the insert unit takes what is left when that is enough for its preview.
struct QuickStripLayout {
    double unit = 0;
    double insertWidth = 0;
    bool showsPreview = false;

    static QuickStripLayout compute(int flyoutUnits, bool recordButton, int fixedButtons,
                                    double availableWidth, double scale);
    bool operator==(const QuickStripLayout&) const = default;
};

} // namespace marlet
