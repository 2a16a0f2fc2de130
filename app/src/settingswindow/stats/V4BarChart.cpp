#include "settingswindow/stats/V4BarChart.hpp"

#include "common/StatsNumbers.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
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
    return view.frame(width, height, alignment).offset(x - width / 2, y - height / 2);
}

ui::View chartLabel(const std::string& text, ui::FontWeight weight, ui::Color color) {
    return V4Font::styled(ui::Text(text).color(color), {.size = 12, .weight = weight, .lineHeight = 1.0})
        .fixedSize();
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
    if (!(value > 0) || !std::isfinite(value)) {
        return 1;
    }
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
        top = 1.05 * largest;
    }
    Geometry g;
    g.scaleTop = niceCeiling(top);
    g.plotHeight = height - topInset - bottomInset;
    g.slot = (width - axisWidth - rightInset) / static_cast<double>(std::max<std::size_t>(values.size(), 1));
    g.barWidth = std::min(0.46 * g.slot, 26.0);
    return g;
}

ui::View V4BarChart::body() const {
    return ui::GeometryReader([chart = *this](const ui::GeometryProxy& proxy) {
        double w = proxy.size().width;
        double h = proxy.size().height;
        Geometry g = chart.geometry(w, h);
        std::vector<ui::View> layers;
        layers.push_back(ui::Shape::rectangle().fill(ui::Color::clear()).frame(w, h));
        for (double fraction : {0.0, 0.5, 1.0}) {
            double v = fraction * g.scaleTop;
            ui::Path line;
            line.moveTo({axisWidth, g.y(v)});
            line.lineTo({w, g.y(v)});
            layers.push_back(ui::Shape::path(line).stroke(chart.p.line()).frame(w, h));
            layers.push_back(placed(chartLabel(valueText(v), ui::FontWeight::regular, chart.p.ter()), 80,
                                    labelHeight, axisWidth - 6 - 40, g.y(v) - 1, ui::Alignment::trailing()));
        }
        for (std::size_t i = 0; i < chart.values.size(); ++i) {
            double v = shownValue(chart.values[i]);
            bool last = i + 1 == chart.values.size();
            double x = g.x(i);
            double barHeight = topInset + g.plotHeight - g.y(v);
            layers.push_back(placed(barShape().fill(chart.p.acc2().opacity(last ? 1.0 : 0.4)), g.barWidth,
                                    barHeight, x, (g.y(v) + topInset + g.plotHeight) / 2));
            if (last) {
                layers.push_back(placed(chartLabel(valueText(v), ui::FontWeight::semibold, chart.p.ink()),
                                        std::max(g.slot, 80.0), labelHeight, x, g.y(v) - 10.5));
            }
            std::string label = i < chart.labels.size() ? chart.labels[i] : std::string();
            layers.push_back(placed(chartLabel(label, ui::FontWeight::regular, chart.p.ter()),
                                    std::max(g.slot, 40.0), labelHeight, x, h - 7.5));
        }
        return ui::ZStack(ui::Alignment::topLeading(), std::move(layers));
    });
}

} // namespace marlet
