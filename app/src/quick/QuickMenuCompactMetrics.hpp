#pragma once

// The fixed layout of the two compact quick menu styles, in points (the views multiply them by their
// scale).
namespace marlet::QuickMenuCompactMetrics {

inline constexpr double rowHeight = 34; // also the width of a row tile
inline constexpr double rowSpacing = 2;
inline constexpr int rowCount = 5;
inline constexpr double contentPadding = 6;
inline constexpr double panelHeight =
    rowCount * rowHeight + (rowCount - 1) * rowSpacing + 10 + contentPadding;
inline constexpr double largeRowHeight = 44; // also the strip's height
inline constexpr double tileInset = 4;
inline constexpr double flyoutGap = 4;
inline constexpr double stripPadding = 8;
inline constexpr double stripSpacing = 5;
inline constexpr double stripDividerWidth = 9;
inline constexpr double stripButtonWidth = 28;
inline constexpr double stripMaxUnit = 46;
inline constexpr double stripMinInsertWidth = 72;

static_assert(panelHeight == 194);

} // namespace marlet::QuickMenuCompactMetrics
