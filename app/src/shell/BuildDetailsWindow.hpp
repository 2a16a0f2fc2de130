#pragma once

#include "platform/ui/View.hpp"

#include <string>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The rows of the developer build's details panel: one label and value per detail, one line per
// change, each 16 points high whatever its text (too long a text is truncated, never wrapped), and
// the height the panel stacks them to.
namespace BuildDetailsWindow {

inline constexpr double width = 440;
inline constexpr double padding = 16;
inline constexpr double labelWidth = 132;
inline constexpr double rowGap = 5;
inline constexpr double rowHeight = 16;

struct DetailPair {
    std::string label;
    std::string value;
};

// Main thread. The values are selectable, the labels are not.
std::vector<ui::View> makeDetailRows(const std::vector<DetailPair>& pairs, double width);
// Main thread. Each line after a middle dot, selectable.
std::vector<ui::View> makeChangeRows(const std::vector<std::string>& lines, double width);
// `start` plus each view's height and a row gap after it. Main thread.
double stackHeight(const std::vector<ui::View>& views, double start);

} // namespace BuildDetailsWindow
} // namespace marlet
