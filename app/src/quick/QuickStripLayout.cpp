/*
 * Splits the strip's free width into equal units and decides whether the insert unit gets enough
 * of the rest for a preview.
 */
#include "quick/QuickStripLayout.hpp"

#include "quick/QuickMenuCompactMetrics.hpp"

#include <algorithm>

namespace marlet {

QuickStripLayout QuickStripLayout::compute(int flyoutUnits, bool recordButton, int fixedButtons,
                                           double availableWidth, double scale) {
    using namespace QuickMenuCompactMetrics;
    const double room = availableWidth - 2 * stripPadding * scale - stripDividerWidth * scale -
                        stripButtonWidth * fixedButtons * scale -
                        stripSpacing * std::max(flyoutUnits - 1, 0) * scale;
    const int units = flyoutUnits + 1 + (recordButton ? 1 : 0);
    const double share = room / units;
    const double capped = std::min(share, stripMaxUnit * scale);
    const double left = room - capped * units;
    if (stripMinInsertWidth * scale <= left) {
        return {capped, capped + left, true};
    }
    // The leftover is too small for a preview, so it is spread evenly and a unit may exceed the
    // cap here. A strip without room gives a negative share, held at zero.
    const double unit = std::max(share, 0.0);
    return {unit, unit, false};
}

} // namespace marlet
