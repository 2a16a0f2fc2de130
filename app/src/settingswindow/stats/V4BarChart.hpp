#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <string>
#include <vector>

namespace marlet {

// One number per month as bars over three labelled grid lines, the last bar emphasised with its
// value above it. Every position follows from the frame the chart is given. Under the bars go the
// month labels that fit: the current month's always, each January's (which carries its year), and
// every n-th month's, the smallest n of 1, 2, 3, 4, 6 and 12 whose labels clear each other; no two
// labels come closer than `labelGap`.
struct V4BarChart {
    std::vector<double> values;      // one per bar, in display order
    std::vector<std::string> labels; // at least one per value
    V4Palette p;
    std::vector<int> months{}; // each bar's month of the year, 1...12; none: counted back from the last bar

    static constexpr double axisWidth = 38;
    static constexpr double rightInset = 4;
    static constexpr double topInset = 18;
    static constexpr double bottomInset = 18;
    static constexpr double labelGap = 6;

    // The rounded scale top for a top value: 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 or 10 times its power
    // of ten; 1 for no value above 0.
    static double niceCeiling(double value);

    // Where things go in a frame of `width` × `height`.
    struct Geometry {
        double scaleTop = 1;
        double plotHeight = 0;
        double slot = 0;
        double barWidth = 0;
        double y(double value) const { return topInset + plotHeight - plotHeight * value / scaleTop; }
        double x(std::size_t index) const { return axisWidth + static_cast<double>(index) * slot + slot / 2; }
    };
    Geometry geometry(double width, double height) const;
    // The centre of the last bar's value label in a frame of `width` × `height`: 10.5 points above the
    // bar's top, and as far above every earlier bar under the label's width, kept inside the frame's
    // width; the origin for no values.
    static constexpr double valueLift = 10.5;
    ui::Point valueLabelCentre(double width, double height) const;
    // The indices of the month labels shown in a frame `width` wide, in order.
    std::vector<std::size_t> shownLabels(double width) const;

    ui::View body() const;
    bool operator==(const V4BarChart&) const = default;
};

} // namespace marlet
