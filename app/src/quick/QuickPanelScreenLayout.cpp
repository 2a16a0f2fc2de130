/*
 * Works out one shrink factor from the visible size and applies it to the panel's lengths, and
 * merges the geometry that views report for each flyout kind.
 */
#include "quick/QuickPanelScreenLayout.hpp"

#include "quick/QuickMenuCompactMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

QuickPanelScreenLayout QuickPanelScreenLayout::forVisibleSize(platform::Size visible) {
    const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    if (!usable(visible.width) || !usable(visible.height)) {
        return standard();
    }
    // The tighter dimension decides: 1512 × 669 gives 669 / 892 = 0.75, so the card becomes 380 ×
    // 0.75 = 285 wide.
    const double m = std::clamp(std::min(visible.height / referenceHeight, visible.width / referenceWidth),
                                minimumScale, 1.0);
    // The clamp returns the bound itself, so this exact comparison holds from the reference size
    // up.
    if (m == 1.0) {
        return standard();
    }
    QuickPanelScreenLayout layout;
    layout.cardWidth *= m;
    layout.outerPadding *= m;
    layout.flyoutWidth *= m;
    layout.geometryScale = m;
    layout.typographyScale = m;
    return layout;
}

double QuickPanelScreenLayout::cardWidthFor(QuickMenuStyle style, double notchW) const {
    if (style == QuickMenuStyle::wings) {
        return notchW + 2 * geometryScale * QuickMenuCompactMetrics::panelHeight;
    }
    return cardWidth;
}

void SectionCapKey::reduce(Value& all, Value next) {
    for (auto& [kind, top] : next) {
        all[kind] = top;
    }
}

void TileFrameKey::reduce(Value& all, Value next) {
    for (auto& [kind, frame] : next) {
        all[kind] = frame;
    }
}

void FlyoutAimTriggerFrameKey::reduce(Value& all, Value next) {
    for (auto& [kind, frames] : next) {
        // A kind seen for the first time starts here as an empty list.
        auto& joined = all[kind];
        joined.insert(joined.end(), frames.begin(), frames.end());
    }
}

} // namespace marlet
