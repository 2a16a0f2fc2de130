/*
 * Checks the bar chart's scale, geometry and labels, and pins the page metrics and ladder icons.
 * The scale tests call niceCeiling and geometry directly; the drawing tests render a chart, look
 * up texts in the node tree and compare their frames with positions worked out from the same
 * layout. Those positions count on 38 points for the axis, 4 at the right and 18 above and below
 * the plot, so changing these insets in the chart makes tests here fail.
 */
#include "settingswindow/stats/V4BarChart.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "settingswindow/stats/V4StatsMetrics.hpp"
#include "tests/support/AppUiTest.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace marlet {
namespace {

class V4BarChartTest : public testing::AppUiTest {
protected:
    V4Palette p = V4Palette::current(ui::ColorScheme::light);

    static ui::Point centre(const ui::Node& node) {
        ui::Rect f = node.frame();
        return {f.minX() + f.size.width / 2, f.minY() + f.size.height / 2};
    }
};

TEST_F(V4BarChartTest, TheScaleTopIsTheFirstStepTheValueDoesNotExceed) {
    struct Case {
        double value, top;
    };
    // The steps are 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 and 10 times a power of ten: 105 is 1.05
    // hundreds and goes up to 1.2 hundreds. A value already on a step stays, as 1000 does; zero,
    // negative and non-finite values give 1.
    for (const Case& c :
         {Case{105, 120},    Case{7.35, 8},   Case{2.0, 2},      Case{1.05, 1.2}, Case{0, 1},
          Case{-3, 1},       Case{NAN, 1},    Case{INFINITY, 1}, Case{9.5, 10},   Case{1000, 1000},
          Case{0.031, 0.04}, Case{6.01, 8},   Case{2.51, 3},     Case{1.15, 1.2}, Case{1.45, 1.5},
          Case{1.95, 2},     Case{2.45, 2.5}, Case{2.95, 3},     Case{3.95, 4},   Case{4.95, 5},
          Case{5.95, 6},     Case{7.95, 8}}) {
        EXPECT_NEAR(V4BarChart::niceCeiling(c.value), c.top, 1e-12) << c.value;
    }
    // The chart's scale top is the first step at or above the top value whose half, the middle grid
    // line's label, is a whole number.
    EXPECT_EQ((V4BarChart{{}, {}, p}.geometry(300, 160).scaleTop), 2) << "no values: 1.05 rounds to 2";
    EXPECT_EQ((V4BarChart{{0, 0}, {"a", "b"}, p}.geometry(300, 160).scaleTop), 2);
    EXPECT_EQ((V4BarChart{{7}, {"a"}, p}.geometry(300, 160).scaleTop), 8);
    // With 5 % of headroom 14 becomes 14.7. The next step, 15, has the half 7.5, so the scale
    // moves on to 20.
    EXPECT_EQ((V4BarChart{{14}, {"a"}, p}.geometry(300, 160).scaleTop), 20) << "15 would label 7 for 7.5";
    // 100 is a step itself and has a whole half, so 120 shows that the headroom is added before
    // rounding: 105 goes up to 120.
    EXPECT_EQ((V4BarChart{{100}, {"a"}, p}.geometry(300, 160).scaleTop), 120);
}

// A first run has no dictations: the axis reads 2, 1 and 0, no label twice.
TEST_F(V4BarChartTest, AnEmptyChartLabelsItsGridLinesApart) {
    ui::ImageRenderer renderer(V4BarChart{{0}, {"mar"}, p});
    renderer.render({400, 160});
    ui::Node& root = *renderer.graph().root();
    auto count = [&](const std::string& text) {
        return ui::findAll(root, [&](const ui::Node& n) { return n.blueprint().textContent(n) == text; })
            .size();
    };
    EXPECT_EQ(count("2"), 1u);
    EXPECT_EQ(count("1"), 1u);
    EXPECT_EQ(count("0"), 2u) << "the baseline's label and the current month's value";
}

// Month labels over every length of history the page shows, at the page's compact and wide widths:
// none comes closer to another than the gap, the current month is always labelled, every January that shows
// carries its year, and a year of months that all fit shows them all.
TEST_F(V4BarChartTest, MonthLabelsThatFitAndNeverOverlap) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    // Fifteen months start on a January whose year makes its label wider than its slot.
    for (int count : {1, 12, 15, 24, 60}) {
        for (double width : {640.0, 812.0}) {
            SCOPED_TRACE(std::to_string(count) + " months at " + std::to_string(width));
            std::vector<double> values;
            std::vector<std::string> labels;
            std::vector<int> months;
            for (int i = 0; i < count; ++i) {
                // Counted from January 2025 the offset goes down to -57 for 60 months; adding 120,
                // a multiple of 12, keeps the remainder from going negative. The first of 60
                // months gives 63 % 12 = 3, April, and the year 2025 - 60 / 12 = 2020.
                const int month = (2 + i - count + 1 + 120) % 12; // the last one is March
                const int year = 2025 + (2 + i - count + 1 - month) / 12;
                values.push_back(10 + i);
                months.push_back(month + 1);
                labels.push_back(std::string(names[month]) + (month == 0 ? " " + std::to_string(year) : ""));
            }
            ui::ImageRenderer renderer(V4BarChart{values, labels, p, months});
            renderer.render({width, 160});
            ui::Node& root = *renderer.graph().root();
            // The height limit keeps to the 18 points below the plot, where the month labels
            // stand.
            auto shown = [&](const std::string& label) {
                return ui::findAll(root, [&](const ui::Node& n) {
                    return n.blueprint().textContent(n) == label && n.frame().minY() > 160 - 18;
                });
            };
            std::vector<ui::Rect> boxes;
            // Month names repeat over the years and shown returns all nodes of a name, so going
            // through the labels with their repeats would collect a box twice and make it overlap
            // itself.
            for (const std::string& label : std::set<std::string>(labels.begin(), labels.end())) {
                for (const ui::Node* node : shown(label)) {
                    boxes.push_back(node->frame());
                }
            }
            ASSERT_FALSE(boxes.empty());
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                    const double gap = V4BarChart::labelGap - 1e-9;
                    EXPECT_TRUE(boxes[a].maxX() + gap <= boxes[b].minX() ||
                                boxes[b].maxX() + gap <= boxes[a].minX())
                        << "labels " << a << " and " << b << " overlap or touch";
                }
            }
            ASSERT_FALSE(shown("mar").empty()) << "the current month";
            // The last label is centred under its slot, half a slot to the left of the plot's
            // right edge. Where March occurs in several years, the last node found is the current
            // month.
            EXPECT_NEAR(shown("mar").back()->frame().maxX(),
                        V4BarChart::axisWidth + (width - V4BarChart::axisWidth - V4BarChart::rightInset) -
                            (width - V4BarChart::axisWidth - V4BarChart::rightInset) / count / 2 +
                            shown("mar").back()->frame().size.width / 2,
                        1e-6)
                << "under the last bar";
            EXPECT_TRUE(shown("jan").empty()) << "a January without its year";
            // At 640 points a year of months may lose labels, so all twelve are required at the
            // wide width alone.
            if (count == 12 && width == 812.0) {
                EXPECT_EQ(boxes.size(), 12u);
            }
            if (count == 60) {
                EXPECT_FALSE(shown("jan 2024").empty());
                EXPECT_GE(boxes.size(), 6u);
            }
        }
    }
}

TEST_F(V4BarChartTest, GridLabelsAndTheLastBarsValueSitWhereTheScalePutsThem) {
    V4BarChart chart{{40, 80, 100}, {"jan", "feb", "mar"}, p};
    const double w = 400, h = V4StatsMetrics{false}.chartHeight();
    auto host = show(chart, {{0, 0}, {w, h}});
    V4BarChart::Geometry g = chart.geometry(w, h);
    EXPECT_EQ(g.scaleTop, 120);
    // 18 points above the plot and 18 below it are not part of the scale: of a height of 160, 124
    // remain.
    const double plot = h - 36;
    // The style centres the font's whole-point ascent and descent in the line box: the text's own
    // box, a laid-out line high, sits off the box's centre by the difference.
    auto offset = [](ui::FontWeight weight) {
        const V4Font::Metrics m = V4Font::metrics(12, weight);
        return (m.height - (m.ascent + m.descent)) / 2;
    };
    const double regular = offset(ui::FontWeight::regular);
    const double textRounding = 1.0 / 32;
    // Positions count from the bottom of the plot: 60 of 120 lies at 18 + 124 - 62 = 80, and the
    // label's line box is centred 1 point above that.
    for (auto [label, value] : {std::pair{"0", 0.0}, {"60", 60.0}, {"120", 120.0}}) {
        ui::Rect f = node(*host, label).frame();
        EXPECT_NEAR(f.maxX(), 38 - 6, 1e-9) << label << ": ends 6 points left of the plot";
        EXPECT_NEAR(centre(node(*host, label)).y, 18 + plot - plot * value / 120 - 1 + regular, textRounding)
            << label;
    }
    // The axis takes 38 points and the right edge 4, so three months get 119.33 each and the last
    // bar is centred at 336.33.
    const double slot = (w - 42) / 3;
    ui::Point value = centre(node(*host, "100"));
    EXPECT_NEAR(value.x, 38 + 2.5 * slot, 1e-9);
    // 100 of 120 puts the bar's top at 38.67 and the label's centre 10.5 above it, at 28.17,
    // before the font's offset is added.
    EXPECT_NEAR(value.y, 18 + plot - plot * 100 / 120 - 10.5 + offset(ui::FontWeight::semibold),
                textRounding);
    EXPECT_EQ(host->findText("80"), nullptr) << "only the last bar carries its value";
    for (auto [label, index] : {std::pair{"jan", 0}, {"mar", 2}}) {
        ui::Point at = centre(node(*host, label));
        EXPECT_NEAR(at.x, 38 + index * slot + slot / 2, 1e-9) << label;
        EXPECT_NEAR(at.y, h - 7.5 + regular, textRounding) << label;
    }
    // A bar takes 0.46 of its slot, which would be 54.9 points here; with 60 months it is about
    // 2.74 and the limit does not come into play.
    EXPECT_EQ(g.barWidth, 26) << "wide slots stop at 26 points";
    EXPECT_NEAR((V4BarChart{std::vector<double>(60, 1), std::vector<std::string>(60, "m"), p}
                     .geometry(w, h)
                     .barWidth),
                0.46 * (w - 42) / 60, 1e-9);
}

// Many narrow months whose last is lower than the ones before it, at widths from the compact page's
// to the wide one's: the value label, wider than a slot, clears every bar it comes within half a
// label gap of, and ends inside the chart.
TEST_F(V4BarChartTest, TheLastValueClearsTallerNeighboursAndStaysInsideTheChart) {
    const double h = 160;
    // The last bar has a taller one right before it in the first two cases, a taller one behind a
    // low one in the third, and none taller in the fourth.
    for (const std::vector<double>& tail :
         {std::vector<double>{9700, 5366}, {4000, 9700, 5366}, {9700, 1000, 5366}, {2000, 5366}}) {
        std::vector<double> values(60, 3000);
        std::copy(tail.begin(), tail.end(), values.end() - static_cast<std::ptrdiff_t>(tail.size()));
        V4BarChart chart{values, std::vector<std::string>(60, "m"), p};
        SCOPED_TRACE(std::to_string(tail.front()));
        auto host = show(chart, {{0, 0}, {812, h}});
        // The size measured at 812 points serves for the widths below, so the loop needs no
        // further drawing. The check that follows ties the drawn place to valueLabelCentre;
        // without it the loop would say nothing about what is drawn.
        const ui::Rect shown = node(*host, "5,366").frame();
        EXPECT_NEAR(shown.minX() + shown.size.width / 2, chart.valueLabelCentre(812, h).x, 1e-6)
            << "drawn where the chart puts it";
        // The step of 3.7 points makes slots and bars fall on fractional positions as well.
        for (double w = 600; w <= 900; w += 3.7) {
            const V4BarChart::Geometry g = chart.geometry(w, h);
            const ui::Point at = chart.valueLabelCentre(w, h);
            const ui::Rect text{{at.x - shown.size.width / 2, at.y - shown.size.height / 2}, shown.size};
            EXPECT_LE(text.maxX(), w + 1e-9) << w;
            // Stops before the last bar, since the label belongs to that one.
            for (std::size_t i = 0; i + 1 < values.size(); ++i) {
                const ui::Rect bar{{g.x(i) - g.barWidth / 2, g.y(values[i])}, {g.barWidth, h}};
                const double margin = V4BarChart::labelGap / 2 - 1e-6;
                const bool near = bar.maxX() + margin > text.minX() && bar.minX() - margin < text.maxX();
                EXPECT_FALSE(near && text.maxY() > bar.minY()) << "over bar " << i << " at width " << w;
            }
            // True for the 2000 tail alone, where the highest neighbour is 3000.
            if (*std::max_element(values.begin(), values.end() - 1) < 5366) {
                EXPECT_NEAR(at.y, g.y(5366) - V4BarChart::valueLift, 1e-9)
                    << "above its own bar when the neighbours are lower, at width " << w;
            }
        }
    }
}

TEST_F(V4BarChartTest, ADamagedValueDrawsNoNegativeBarAndAFiniteLabel) {
    // The last value is the one that gets a label, so a negative number stands there; 1e300 drives
    // the scale, and NAN must not spread into it.
    V4BarChart chart{{-5, 1e300, NAN, -7}, {"a", "b", "c", "d"}, p};
    V4BarChart::Geometry g = chart.geometry(400, 160);
    EXPECT_TRUE(std::isfinite(g.scaleTop));
    auto host = show(chart, {{0, 0}, {400, 160}});
    EXPECT_EQ(host->findText("-7"), nullptr);
    EXPECT_EQ(host->findText("-5"), nullptr);
    // The last value, below 0, stands at the baseline with the label 0 above it.
    const ui::Node* zeros = host->findText("0");
    ASSERT_NE(zeros, nullptr);
    // 1e300 is far beyond the 64-bit range, so its label stops at the largest signed 64-bit
    // number.
    EXPECT_NE(host->dump().find("9,223,372,036,854,775,807"), std::string::npos) << host->dump();
}

TEST_F(V4BarChartTest, PageSizesAndLadderIcons) {
    // The flag true selects the compact sizes, false the regular ones.
    EXPECT_EQ(V4StatsMetrics{true}.pageSide(), 28);
    EXPECT_EQ(V4StatsMetrics{true}.chartHeight(), 130);
    EXPECT_EQ(V4StatsMetrics{false}.pageSide(), 44);
    EXPECT_EQ(V4StatsMetrics{false}.chartHeight(), 160);
    EXPECT_EQ(ladderIcon(StatsAchievement::Ladder::words), V4Icon::wave);
    EXPECT_EQ(ladderIcon(StatsAchievement::Ladder::dictations), V4Icon::target);
    EXPECT_EQ(ladderIcon(StatsAchievement::Ladder::days), V4Icon::spark);
}

} // namespace
} // namespace marlet
