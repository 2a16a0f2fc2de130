/*
 * Lays out and draws the monthly bars, working everything out from the frame it is given. The
 * geometry step turns the frame and the values into a scale, a slot width and a bar width; the
 * value label, the choice of month labels and the drawing all take their positions from it, so
 * they agree with one another. Text is measured before it is placed, in the same font size it is
 * drawn in. Values pass through one clean-up before they are scaled, measured or drawn, so a
 * broken number cannot stretch the scale while its bar shows as 0.
 */
#include "settingswindow/stats/V4BarChart.hpp"

#include "common/InterfaceText.hpp"
#include "common/StatsNumbers.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextLayout.hpp"
#include "stats/V4StatsModel.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

constexpr double barRadius = 5;
constexpr double labelHeight = 16;

// A bar whose top corners are rounded and whose foot stands square on the baseline.
ui::Shape barShape() {
    return ui::Shape::custom("bar", [](const ui::Rect& r) {
        // The radius shrinks with the bar: one 3 points high gets corners of at most 3, and one of
        // no height gets none, so the arcs never reach below the baseline or past the middle.
        double radius = std::min({barRadius, r.size.width / 2, r.size.height});
        ui::Path path;
        path.moveTo({r.minX(), r.maxY()});
        path.lineTo({r.minX(), r.minY() + radius});
        path.addArc({r.minX() + radius, r.minY() + radius}, radius, M_PI, 1.5 * M_PI, true);
        path.lineTo({r.maxX() - radius, r.minY()});
        path.addArc({r.maxX() - radius, r.minY() + radius}, radius, 1.5 * M_PI, 2 * M_PI, true);
        path.lineTo({r.maxX(), r.maxY()});
        path.closeSubpath();
        return path;
    });
}

// `view` framed `width` × `height` with its centre at (x, y) of the chart.
ui::View placed(ui::View view, double width, double height, double x, double y,
                ui::Alignment alignment = {}) {
    // The offset is counted from the top-left corner, so this holds only inside a stack aligned to
    // its top leading corner, as the one in body is.
    return view.frame(width, height, alignment).offset(x - width / 2, y - height / 2);
}

// Shared by drawing and measuring; a size changed in only one of them would make the fitting of
// labels wrong.
constexpr double labelSize = 12;

ui::View chartLabel(const InterfaceText& text, ui::FontWeight weight, ui::Color color) {
    return V4Font::styled(ui::Text(text).color(color),
                          {.size = labelSize, .weight = weight, .lineHeight = 1.0})
        .fixedSize();
}

double labelWidth(const std::string& text, ui::FontWeight weight = ui::FontWeight::regular) {
    ui::TextStyle style;
    style.font = ui::Font::system(labelSize, weight);
    return ui::TextLayout::shared({ui::StyledRun{text}}, style, std::nullopt, std::nullopt)->size().width;
}

// The scale's half is a grid label too: a top whose half is no whole number would label two lines
// alike ("1", "0", "0") or the middle one wrongly.
double wholeHalfCeiling(double top) {
    // Climbs the round values until one is even. A top of 4.2 gives 5, whose half is 2.5, so it
    // goes on to 6 and the labels read 0, 3, 6; 1.05 goes through 1.2 and 1.5 to 2. The factor
    // 1.0001 pushes the value just past the present step so that the next one is picked, and the
    // bound of 1e15 ends the climb for huge numbers.
    double scaleTop = V4BarChart::niceCeiling(top);
    while (std::fmod(scaleTop, 2) != 0 && scaleTop < 1e15) {
        scaleTop = V4BarChart::niceCeiling(scaleTop * 1.0001);
    }
    return scaleTop;
}

// A damaged file's number draws as 0 when it is no number or below 0.
double shownValue(double value) {
    return std::max(StatsNumbers::finite(value), 0.0);
}

std::string valueText(double value) {
    return V4StatsModel::numberText(StatsNumbers::truncated(value));
}

} // namespace

double V4BarChart::niceCeiling(double value) {
    // Written as a negated comparison so that NaN is caught too. Returning 1 keeps the scale above
    // zero, and Geometry::y divides by it.
    if (!(value > 0) || !std::isfinite(value)) {
        return 1;
    }
    // For 730 the power is 100 and the ratio 7.3; the first step not below it is 8, which gives
    // 800. A ratio above 8, such as 9.2, falls through to ten times the power.
    double power = std::pow(10.0, std::floor(std::log10(value)));
    double ratio = value / power;
    for (double step : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        if (ratio <= step) {
            return power * step;
        }
    }
    return power * 10;
}

V4BarChart::Geometry V4BarChart::geometry(double width, double height) const {
    double top = 1.05;
    if (!values.empty()) {
        double largest = 0;
        for (double value : values) {
            largest = std::max(largest, shownValue(value));
        }
        // The extra 5 % keeps the tallest bar below the top line even when its value is itself a
        // round one: 100 becomes 105 and the scale ends at 120. With all values 0 the scale still
        // ends at 2.
        top = 1.05 * largest;
    }
    Geometry g;
    g.scaleTop = wholeHalfCeiling(top);
    g.plotHeight = height - topInset - bottomInset;
    // An empty chart counts as one slot, which avoids a division by zero. A width of 402 with 12
    // values leaves 360 points, so slots of 30 and bars of 13.8; the cap of 26 takes effect once
    // slots pass about 56.5.
    g.slot = (width - axisWidth - rightInset) / static_cast<double>(std::max<std::size_t>(values.size(), 1));
    g.barWidth = std::min(0.46 * g.slot, 26.0);
    return g;
}

ui::Point V4BarChart::valueLabelCentre(double width, double height) const {
    if (values.empty()) {
        return {};
    }
    const Geometry g = geometry(width, height);
    const std::size_t last = values.size() - 1;
    // Measured in semibold, the weight the value is drawn in, as a regular width would come out
    // too small.
    const double half = labelWidth(valueText(shownValue(values[last])), ui::FontWeight::semibold) / 2;
    // The upper bound is never let below the lower one, because std::clamp is undefined for
    // reversed bounds, and a frame narrower than the label would reverse them.
    const double x = std::clamp(g.x(last), half, std::max(width - half, half));
    double y = g.y(shownValue(values[last])) - valueLift;
    // A taller neighbour under the label's width lifts it clear of that bar's top.
    for (std::size_t i = 0; i < last; ++i) {
        // With a label 40 wide and bars 14 wide, bars whose centres lie less than 20 + 7 + 3 = 30
        // points away count as under the label. Smaller y is higher up, so the minimum clears the
        // tallest of them.
        if (std::abs(g.x(i) - x) < half + g.barWidth / 2 + labelGap / 2) {
            y = std::min(y, g.y(shownValue(values[i])) - valueLift);
        }
    }
    return {x, y};
}

std::vector<std::size_t> V4BarChart::shownLabels(double width) const {
    const std::size_t count = values.size();
    if (count == 0) {
        return {};
    }
    // Only the slot and the x positions are used here, and neither depends on height, so any
    // height will do.
    const Geometry g = geometry(width, topInset + bottomInset + 1);
    std::vector<double> widths(count);
    for (std::size_t i = 0; i < count; ++i) {
        widths[i] = i < labels.size() ? labelWidth(labels[i]) : 0;
    }
    auto monthOf = [&](std::size_t i) {
        return i < months.size() ? months[i] : static_cast<int>((12 + (count - 1 - i) % 12) % 12) + 1;
    };
    double widest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Januaries are left out because their labels carry a year and are wider; counting them
        // would thin out all the other months.
        if (monthOf(i) != 1) {
            widest = std::max(widest, widths[i]);
        }
    }
    int every = 12;
    for (int n : {1, 2, 3, 4, 6}) {
        // With slots of 30 and a widest label of 40, one slot is less than the 46 needed but two
        // give 60, so every second month is tried.
        if (n * g.slot >= widest + labelGap) {
            every = n;
            break;
        }
    }
    // Placed by rank: the current month, the Januaries, then the cadence, each newest first.
    std::vector<std::size_t> order{count - 1};
    for (std::size_t i = count - 1; i-- > 0;) {
        if (monthOf(i) == 1) {
            order.push_back(i);
        }
    }
    for (std::size_t i = count - 1; i-- > 0;) {
        // Counted from January, so the picks stay on the same months as the window moves: a
        // cadence of 3 gives April, July and October beside January. At 12 no month but January
        // fits the rule.
        if (monthOf(i) != 1 && (monthOf(i) - 1) % every == 0) {
            order.push_back(i);
        }
    }
    std::vector<std::size_t> shown;
    // Tests a label against the frame's edges and against those already accepted, so an earlier
    // entry in the order wins over a later one that would crowd it.
    auto clears = [&](std::size_t i) {
        const double left = g.x(i) - widths[i] / 2;
        const double right = g.x(i) + widths[i] / 2;
        if (left < 0 || right > width) {
            return false;
        }
        return std::ranges::all_of(shown, [&](std::size_t j) {
            return right + labelGap <= g.x(j) - widths[j] / 2 || g.x(j) + widths[j] / 2 + labelGap <= left;
        });
    };
    for (std::size_t i : order) {
        // The last bar's label comes first in the order and skips the test, so it is shown even in
        // a frame too narrow for it.
        if (i == count - 1 || clears(i)) {
            shown.push_back(i);
        }
    }
    // Acceptance went by rank, so the indices are put back into display order.
    std::ranges::sort(shown);
    return shown;
}

ui::View V4BarChart::body() const {
    // The chart is copied into the closure, which runs when the size is known and may outlast this
    // object.
    return ui::GeometryReader([chart = *this](const ui::GeometryProxy& proxy) {
        double w = proxy.size().width;
        double h = proxy.size().height;
        Geometry g = chart.geometry(w, h);
        std::vector<ui::View> layers;
        // An invisible layer of full size, so that the stack fills the frame and the offsets count
        // from its corner.
        layers.push_back(ui::Shape::rectangle().fill(ui::Color::clear()).frame(w, h));
        for (double fraction : {0.0, 0.5, 1.0}) {
            double v = fraction * g.scaleTop;
            ui::Path line;
            line.moveTo({axisWidth, g.y(v)});
            line.lineTo({w, g.y(v)});
            layers.push_back(ui::Shape::path(line).stroke(chart.p.line()).frame(w, h));
            // The 80-wide box is centred at 38 - 6 - 40 = -8 and so ends at 32, which sets the
            // right-aligned numbers 6 points before the axis.
            layers.push_back(placed(chartLabel(InterfaceText::written([&] { return valueText(v); }),
                                               ui::FontWeight::regular, chart.p.ter()),
                                    80, labelHeight, axisWidth - 6 - 40, g.y(v) - 1,
                                    ui::Alignment::trailing()));
        }
        const std::vector<std::size_t> shown = chart.shownLabels(w);
        for (std::size_t i = 0; i < chart.values.size(); ++i) {
            double v = shownValue(chart.values[i]);
            bool last = i + 1 == chart.values.size();
            double x = g.x(i);
            // With a plot 100 high, a scale of 200 and a value of 50, y is 93, the bar is 25 high
            // and its centre lies at 105.5, so its foot rests on the baseline at 118.
            double barHeight = topInset + g.plotHeight - g.y(v);
            layers.push_back(placed(barShape().fill(chart.p.acc2().opacity(last ? 1.0 : 0.4)), g.barWidth,
                                    barHeight, x, (g.y(v) + topInset + g.plotHeight) / 2));
            if (last) {
                const ui::Point at = chart.valueLabelCentre(w, h);
                layers.push_back(placed(chartLabel(InterfaceText::written([&] { return valueText(v); }),
                                                   ui::FontWeight::semibold, chart.p.ink()),
                                        std::max(g.slot, 80.0), labelHeight, at.x, at.y));
            }
        }
        for (std::size_t i : shown) {
            // The labels are written in the interface language as the page builds the chart.
            std::string label = i < chart.labels.size() ? chart.labels[i] : std::string();
            layers.push_back(
                placed(chartLabel(InterfaceText::verbatim(label), ui::FontWeight::regular, chart.p.ter()),
                       std::max(g.slot, 40.0), labelHeight, g.x(i), h - 7.5));
        }
        return ui::ZStack(ui::Alignment::topLeading(), std::move(layers));
    });
}

} // namespace marlet
