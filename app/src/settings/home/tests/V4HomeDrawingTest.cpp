/*
 * Renders a glow to a bitmap and reads single pixels, and lays out a feature icon and searches the
 * text dump of its tree. The glow test therefore checks what is painted, while the icon test
 * checks the resolved tints, shadow and frames without painting. Both start from plain values and
 * need no window.
 */
#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/home/V4EllipseGlow.hpp"
#include "settings/home/V4HomeFeatureIcon.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4HomeDrawingTest : public marlet::testing::SettingsTextTest {};

} // namespace

TEST_F(V4HomeDrawingTest, AGlowIsAnEllipseAroundItsUnitPointThatFadesByItsStop) {
    const ui::Color red = ui::Color::hex(0xFF0000);
    // The area is 200 by 100, so the unit point puts the centre at (50, 50), and the stop of 0.5
    // ends the glow 20 points across and 5 points down.
    ui::Bitmap glow = ui::ImageRenderer(V4EllipseGlow{red, 40, 10, {0.25, 0.5}, 0.5}).render({200, 100}, 1);
    const ui::Rgba centre = glow.pixel(49, 49);
    EXPECT_GT(centre.a, 0.85) << "the colour at (0.25, 0.5) of the area: " << centre.hex();
    EXPECT_EQ(centre.r, 1);
    EXPECT_GT(glow.pixel(60, 50).a, 0.3) << "a quarter of rx out, halfway to the stop";
    // The middle of pixel 71 is 21.5 points out, just past the 20 where the colour ends.
    EXPECT_EQ(glow.pixel(71, 50).a, 0) << "past the stop at half of rx";
    EXPECT_EQ(glow.pixel(50, 56).a, 0) << "past the stop at half of ry";
    EXPECT_GT(glow.pixel(50, 53).a, 0.2);
    EXPECT_EQ(glow.pixel(150, 50).a, 0) << "nothing beyond the glow";
}

TEST_F(V4HomeDrawingTest, AFeatureIconIsAWhiteSymbolOnItsTintAndHiddenFromAccessibility) {
    ui::ViewGraph graph(V4HomeFeatureIcon{"waveform", ui::Color::hex(0x3366CC), 36, light});
    graph.layout({100.0, 100.0});
    const std::string dump = ui::dumpTree(*graph.root());
    EXPECT_NE(dump.find("rounded-rectangle(10.44 continuous)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("linear(#3366CC #3366CCB3)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("image \"waveform\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("fg=#FFFFFF"), std::string::npos) << dump;
    EXPECT_NE(dump.find("shadow=#3366CC33 4 0,4"), std::string::npos) << dump;
    // 36 * 0.44 = 15.84 for the symbol, and (36 - 15.84) / 2 = 10.08 on each side.
    EXPECT_NE(dump.find("image \"waveform\" (10.08, 10.08, 15.84, 15.84)"), std::string::npos)
        << "the symbol at 0.44 of the tile, centred";
    EXPECT_NE(dump.find("V4HomeFeatureIcon (0, 0, 36, 36)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ax-hidden"), std::string::npos) << dump;
}
