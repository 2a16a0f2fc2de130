#pragma once

#include "platform/desktop/Geometry.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelState.hpp"

#include <map>
#include <vector>

namespace marlet {

// The quick panel's sizes and scales on one screen: standard from 1512 × 892 visible points up,
// every length and font shrunk by one common factor below that, never under 0.74.
struct QuickPanelScreenLayout {
    int inlineRowLimit = 2;
    bool hidesEmptyHistorySections = false;
    bool showsSavedTime = true;
    double cardWidth = 380;
    double outerPadding = 14;
    double flyoutWidth = 320;
    double geometryScale = 1;
    double typographyScale = 1;

    static constexpr double referenceWidth = 1512;
    static constexpr double referenceHeight = 892;
    static constexpr double minimumScale = 0.74;
    static constexpr double rowHeightPoints = 31;

    static QuickPanelScreenLayout standard() { return {}; }
    // The layout for a screen's visible frame; a size that is not finite and positive gets the
    // standard one.
    static QuickPanelScreenLayout forVisibleSize(platform::Size visible);

    double panelWidth() const { return cardWidth + 2 * outerPadding; }
    double flyoutPanelWidth() const { return flyoutWidth + 2 * outerPadding; }
    double scaled(double length) const { return length * geometryScale; }
    double rowHeight() const { return scaled(rowHeightPoints); }
    // The wings flank the band, each as wide as the compact menu is high.
    double cardWidthFor(QuickMenuStyle style, double notchW) const;

    bool operator==(const QuickPanelScreenLayout&) const = default;
};

// Geometry the card's views hand up to the root view, in the card's coordinate space "qp-card".
// For a kind reported twice the later value wins.
struct SectionCapKey {
    using Value = std::map<QuickPanelState::FlyoutKind, double>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& all, Value next);
};

struct TileFrameKey {
    using Value = std::map<QuickPanelState::FlyoutKind, platform::Rect>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& all, Value next);
};

// Every area that opens a flyout counts, so the lists of one kind are joined, earlier first.
struct FlyoutAimTriggerFrameKey {
    using Value = std::map<QuickPanelState::FlyoutKind, std::vector<platform::Rect>>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& all, Value next);
};

} // namespace marlet
