#pragma once

#include "platform/ui/Font.hpp"
#include "quick/QuickActionTypes.hpp"

#include <map>
#include <span>

namespace marlet {

// The quick action bar's constants, in points, and the widths of its buttons.
namespace QuickActionBarMetrics {

inline constexpr double minimumWidth = 398;
inline constexpr double height = 44;
inline constexpr double inset = 6;
inline constexpr double beadSize = 32;
inline constexpr double orbSize = 35;
inline constexpr double orbInset = (96 - orbSize) / 2;
inline constexpr double orbContainerSide = orbSize + 2 * orbInset;
inline constexpr double beadGap = 10;
inline constexpr double buttonSpacing = 2;
inline constexpr double buttonPadding = 10;
inline constexpr double iconWidth = 15;
inline constexpr double iconSpacing = 4;
inline constexpr double moreButtonWidth = 38;

// Widths measured so far, kept for the life of the process: a render measures no text after the
// first showing of each action, and a later change of language does not re-measure.
std::map<QuickActionID, double>& widthCache();

double buttonWidth(QuickActionID action);
// Buttons and their spacing, with the bead and the outer margins, never below the minimum.
double barWidth(std::span<const QuickActionID> actions);

} // namespace QuickActionBarMetrics

// The bar's fonts.
namespace QuickActionType {

platform::ui::Font label();
platform::ui::Font title();

} // namespace QuickActionType
} // namespace marlet
