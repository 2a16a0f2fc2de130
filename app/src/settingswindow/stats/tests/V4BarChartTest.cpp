#include "settingswindow/stats/V4BarChart.hpp"

#include "platform/ui/Node.hpp"
#include "settingswindow/stats/V4StatsMetrics.hpp"
#include "tests/support/AppUiTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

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
    for (const Case& c :
         {Case{105, 120},    Case{7.35, 8},   Case{2.0, 2},      Case{1.05, 1.2}, Case{0, 1},
          Case{-3, 1},       Case{NAN, 1},    Case{INFINITY, 1}, Case{9.5, 10},   Case{1000, 1000},
          Case{0.031, 0.04}, Case{6.01, 8},   Case{2.51, 3},     Case{1.15, 1.2}, Case{1.45, 1.5},
          Case{1.95, 2},     Case{2.45, 2.5}, Case{2.95, 3},     Case{3.95, 4},   Case{4.95, 5},
          Case{5.95, 6},     Case{7.95, 8}}) {
        EXPECT_NEAR(V4BarChart::niceCeiling(c.value), c.top, 1e-12) << c.value;
    }
    EXPECT_EQ((V4BarChart{{}, {}, p}.geometry(300, 160).scaleTop), 1.2) << "no values: the rounded 1.05";
    EXPECT_EQ((V4BarChart{{0, 0}, {"a", "b"}, p}.geometry(300, 160).scaleTop), 1);
    EXPECT_EQ((V4BarChart{{7}, {"a"}, p}.geometry(300, 160).scaleTop), 8);
}

TEST_F(V4BarChartTest, GridLabelsAndTheLastBarsValueSitWhereTheScalePutsThem) {
    V4BarChart chart{{40, 80, 100}, {"jan", "feb", "mar"}, p};
    const double w = 400, h = V4StatsMetrics{false}.chartHeight();
    auto host = show(chart, {{0, 0}, {w, h}});
    V4BarChart::Geometry g = chart.geometry(w, h);
    EXPECT_EQ(g.scaleTop, 120);
    const double plot = h - 36;
    // A text's line box is measured in whole font units, so its centre may sit a unit off.
    const double textRounding = 1.0 / 32;
    for (auto [label, value] : {std::pair{"0", 0.0}, {"60", 60.0}, {"120", 120.0}}) {
        ui::Rect f = node(*host, label).frame();
        EXPECT_NEAR(f.maxX(), 38 - 6, 1e-9) << label << ": ends 6 points left of the plot";
        EXPECT_NEAR(centre(node(*host, label)).y, 18 + plot - plot * value / 120 - 1, textRounding) << label;
    }
    const double slot = (w - 42) / 3;
    ui::Point value = centre(node(*host, "100"));
    EXPECT_NEAR(value.x, 38 + 2.5 * slot, 1e-9);
    EXPECT_NEAR(value.y, 18 + plot - plot * 100 / 120 - 10.5, textRounding);
    EXPECT_EQ(host->findText("80"), nullptr) << "only the last bar carries its value";
    for (auto [label, index] : {std::pair{"jan", 0}, {"mar", 2}}) {
        ui::Point at = centre(node(*host, label));
        EXPECT_NEAR(at.x, 38 + index * slot + slot / 2, 1e-9) << label;
        EXPECT_NEAR(at.y, h - 7.5, textRounding) << label;
    }
    EXPECT_EQ(g.barWidth, 26) << "wide slots stop at 26 points";
    EXPECT_NEAR((V4BarChart{std::vector<double>(60, 1), std::vector<std::string>(60, "m"), p}
                     .geometry(w, h)
                     .barWidth),
                0.46 * (w - 42) / 60, 1e-9);
}

TEST_F(V4BarChartTest, ADamagedValueDrawsNoNegativeBarAndAFiniteLabel) {
    V4BarChart chart{{-5, 1e300, NAN, -7}, {"a", "b", "c", "d"}, p};
    V4BarChart::Geometry g = chart.geometry(400, 160);
    EXPECT_TRUE(std::isfinite(g.scaleTop));
    auto host = show(chart, {{0, 0}, {400, 160}});
    EXPECT_EQ(host->findText("-7"), nullptr);
    EXPECT_EQ(host->findText("-5"), nullptr);
    // The last value, below 0, stands at the baseline with the label 0 above it.
    const ui::Node* zeros = host->findText("0");
    ASSERT_NE(zeros, nullptr);
    EXPECT_NE(host->dump().find("9,223,372,036,854,775,807"), std::string::npos) << host->dump();
}

TEST_F(V4BarChartTest, PageSizesAndLadderIcons) {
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
