/*
 * Draws the orb just below 40 points and at 40, where its look changes from an opaque rim under
 * one glow to a fading rim under two. Glows are read from the text of the tree dump, colours and
 * opacity from single pixels of a rendered bitmap.
 */
#include "settings/keys/V4Orb.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4OrbTest : public marlet::testing::PlatformTest {
protected:
    static constexpr double scale = 4;
    static ui::Bitmap draw(double size) { return ui::ImageRenderer(V4Orb{size}).render({size, size}, scale); }
    static std::string dump(double size) {
        ui::ViewGraph graph(V4Orb{size});
        graph.layout({size, size});
        return ui::dumpTree(*graph.root());
    }
    // The pixel `fraction` of the radius out from the orb's centre, towards the top-left (the lit side,
    // `towards` -1) or the bottom-right (the far side, +1).
    static ui::Rgba onDiagonal(const ui::Bitmap& orb, double size, double fraction, int towards) {
        // Dividing by the square root of two turns a distance along the diagonal into equal x and
        // y steps. For size 40, fraction 0.6 and side +1, 12 points become about 8.49, and (20 +
        // 8.49) * 4 gives pixel 113 on both axes.
        const double along = towards * fraction * size / 2 / std::sqrt(2.0);
        const int at = static_cast<int>((size / 2 + along) * scale);
        return orb.pixel(at, at);
    }
};

} // namespace

TEST_F(V4OrbTest, BelowFortyPointsTheOrbKeepsItsColourToTheRimUnderOneGlow) {
    const std::string small = dump(39.9);
    EXPECT_NE(small.find("(0, 0, 39.9, 39.9)"), std::string::npos) << small;
    EXPECT_NE(small.find("shadow=#FF9433B3 5 0,0"), std::string::npos) << small;
    // The second search starts one character past the first match, so it finds only a further
    // shadow.
    EXPECT_EQ(small.find("shadow=", small.find("shadow=") + 1), std::string::npos) << "one visible glow";
    ui::Bitmap orb = draw(39.9);
    const ui::Rgba rim = onDiagonal(orb, 39.9, 0.96, 1);
    EXPECT_EQ(rim.a, 1) << "opaque to the rim";
    EXPECT_NEAR(rim.g, 0x94 / 255.0, 0.05) << "the last colour at the rim: " << rim.hex();
    EXPECT_EQ(onDiagonal(orb, 39.9, 0.96, -1).a, 1) << "the lit side's rim too: the bead is whole";
    // The sample sits off centre, at pixel (55, 47) of a bitmap about 160 wide, where the
    // highlight is.
    const ui::Rgba lit =
        orb.pixel(static_cast<int>(0.35 * 39.9 * scale), static_cast<int>(0.3 * 39.9 * scale));
    EXPECT_GT(lit.g, 0.93) << "a pale centre up and left: " << lit.hex();
}

TEST_F(V4OrbTest, FromFortyPointsTheLargeOrbFadesAllRoundItsEdgeUnderTwoGlows) {
    const std::string large = dump(40);
    EXPECT_NE(large.find("shadow=#FFA04659 13 0,0 shadow=#FFA04640 8 0,0"), std::string::npos) << large;
    ui::Bitmap orb = draw(40);
    for (int side : {-1, 1}) {
        EXPECT_LT(onDiagonal(orb, 40, 0.97, side).a, 0.6) << "a soft rim on side " << side;
        EXPECT_EQ(onDiagonal(orb, 40, 0.6, side).a, 1) << "the body whole on side " << side;
    }
    const ui::Rgba centre =
        orb.pixel(static_cast<int>(0.36 * 40 * scale), static_cast<int>(0.32 * 40 * scale));
    EXPECT_EQ(centre.a, 1);
    EXPECT_GT(centre.b, 0.85) << centre.hex();
}
