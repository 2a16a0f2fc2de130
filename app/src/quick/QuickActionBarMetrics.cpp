/*
 * Measures how wide each action's button has to be and adds the widths up to the width of the bar.
 * A title is laid out on the first request for its action, and later calls take the result from a
 * shared map.
 */
#include "quick/QuickActionBarMetrics.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/ui/TextLayout.hpp"

#include <cmath>

namespace marlet {
namespace {

struct QuickActionWidthCache {
    std::map<QuickActionID, double> widths;
};

} // namespace

std::map<QuickActionID, double>& QuickActionBarMetrics::widthCache() {
    return platform::Platform::current().shared<QuickActionWidthCache>().widths;
}

double QuickActionBarMetrics::buttonWidth(QuickActionID action) {
    // This button has a fixed width, so it is neither measured nor cached.
    if (action == QuickActionID::more) {
        return moreButtonWidth;
    }
    auto& cache = widthCache();
    if (auto it = cache.find(action); it != cache.end()) {
        return it->second;
    }
    platform::ui::TextStyle style;
    style.font = QuickActionType::label();
    const platform::ui::TextLayout layout({platform::ui::StyledRun{title(action)}}, style, std::nullopt);
    // Rounded up so the title is not short of a fraction of a point: 50.3 + 20 + 15 + 4 = 89.3
    // gives 90.
    const double width = std::ceil(layout.size().width + 2 * buttonPadding + iconWidth + iconSpacing);
    cache.emplace(action, width);
    return width;
}

double QuickActionBarMetrics::barWidth(std::span<const QuickActionID> actions) {
    double content = 0;
    for (QuickActionID action : actions) {
        content += buttonWidth(action);
    }
    // size() is unsigned, so size() - 1 would wrap round for an empty list.
    if (actions.size() > 1) {
        content += buttonSpacing * static_cast<double>(actions.size() - 1);
    }
    return std::max(minimumWidth, content + 2 * inset + beadSize + beadGap);
}

platform::ui::Font QuickActionType::label() {
    return platform::ui::Font::system(12, platform::ui::FontWeight::regular);
}

platform::ui::Font QuickActionType::title() {
    return platform::ui::Font::system(14, platform::ui::FontWeight::semibold);
}

} // namespace marlet
