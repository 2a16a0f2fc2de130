#pragma once

#include "platform/ui/View.hpp"

#include <optional>
#include <vector>

namespace marlet::platform::ui {

inline constexpr double defaultSpacing = 8;

struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing{}; // none: defaultSpacing
};

struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing{};
};

// Stacks lay their children out along an axis with `spacing` between every two of them (spacers
// included). The space along the axis goes to the least flexible children first, each offered an even
// share of what is left, higher layout priorities before lower ones; across the axis each child is
// offered the stack's own proposal and aligned. Leading is on the right in a right-to-left layout.
View HStack(std::vector<View> children);
View HStack(HStackOptions options, std::vector<View> children);
View VStack(std::vector<View> children);
View VStack(VStackOptions options, std::vector<View> children);
// Children over each other, back to front, each offered the whole proposal and aligned in the union.
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// Flexible space along the axis of the stack it is in (along both axes elsewhere), at least
// `minLength` (none: defaultSpacing).
View Spacer(std::optional<double> minLength = std::nullopt);

} // namespace marlet::platform::ui
