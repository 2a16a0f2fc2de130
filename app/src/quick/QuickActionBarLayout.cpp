/*
 * Computes the frames of an expanded bar from its size, its actions and the bead's side, keeping
 * no state between calls. The bead is placed first, because the separator and the run of buttons
 * are measured from its edge. For a width of 398 with the bead on the left, the bead spans 6 to
 * 38, the separator starts at 43 and the buttons run from 48 to 392.
 */
#include "quick/QuickActionBarLayout.hpp"

#include "quick/QuickActionBarMetrics.hpp"

#include <algorithm>

namespace marlet {

QuickActionBarLayout QuickActionBarLayout::make(std::span<const QuickActionID> actions, bool beadOnLeft,
                                                platform::Size bounds) {
    using namespace QuickActionBarMetrics;
    const double width = bounds.width;
    const double barHeight = bounds.height;
    QuickActionBarLayout layout;
    const double beadX = beadOnLeft ? inset : width - inset - beadSize;
    layout.beadFrame = {{beadX, (barHeight - beadSize) / 2}, {beadSize, beadSize}};
    const double runStart = beadOnLeft ? layout.beadFrame.maxX() + beadGap : inset;
    const double runEnd = beadOnLeft ? width - inset : layout.beadFrame.minX() - beadGap;
    const double separatorX =
        beadOnLeft ? layout.beadFrame.maxX() + beadGap / 2 : layout.beadFrame.minX() - beadGap / 2;
    layout.separatorFrame = {{separatorX, 11}, {1, barHeight - 22}};
    // Leaves actionFrames empty, and keeps the spacing below from being counted for -1 gaps.
    if (actions.empty()) {
        return layout;
    }
    std::vector<double> natural;
    double sum = 0;
    for (QuickActionID action : actions) {
        natural.push_back(buttonWidth(action));
        sum += natural.back();
    }
    const auto count = static_cast<double>(actions.size());
    const double available = std::max(runEnd - runStart - buttonSpacing * (count - 1), 0.0);
    const double scale = sum > 0 && available < sum ? available / sum : 1.0;
    const auto sharing =
        std::ranges::count_if(actions, [](QuickActionID a) { return a != QuickActionID::more; });
    // Natural widths 100, 100 and 38 (`more`) with 298 available leave 60 over, so the first two
    // become 130 each. With only 200 available, all three are scaled by 200 / 238.
    const double share = sharing > 0 ? std::max(available - sum, 0.0) / static_cast<double>(sharing) : 0.0;
    double x = runStart;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        double buttonWide = scale * natural[i];
        // An exact comparison works because scale is set to the literal 1.0 whenever nothing
        // shrinks.
        if (scale == 1.0 && actions[i] != QuickActionID::more) {
            buttonWide += share;
        }
        layout.actionFrames.push_back({{x, inset}, {buttonWide, barHeight - 2 * inset}});
        x += buttonWide + buttonSpacing;
    }
    return layout;
}

} // namespace marlet
