#include "settings/keys/V4Orb.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4OrbTest : public marlet::testing::PlatformTest {
protected:
    static ui::Bitmap draw(double size) { return ui::ImageRenderer(V4Orb{size}).render({size, size}, 1); }
    static std::string dump(double size) {
        ui::ViewGraph graph(V4Orb{size});
        graph.layout({size, size});
        return ui::dumpTree(*graph.root());
    }
    // Far out on the diagonal towards the bottom-right rim, past the large orb's fade.
    static ui::Rgba nearTheRim(const ui::Bitmap& orb, double size) {
        return orb.pixel(static_cast<int>(0.818 * size), static_cast<int>(0.818 * size));
    }
};

} // namespace

TEST_F(V4OrbTest, BelowFortyPointsTheOrbKeepsItsColourToTheRimUnderOneGlow) {
    const std::string small = dump(39.9);
    EXPECT_NE(small.find("(0, 0, 39.9, 39.9)"), std::string::npos) << small;
    EXPECT_NE(small.find("radial(#FFF6E0 #FFC56E #FF9433)"), std::string::npos) << small;
    EXPECT_NE(small.find("shadow=#FF9433B3 5 0,0"), std::string::npos) << small;
    EXPECT_EQ(small.find("shadow=", small.find("shadow=") + 1), std::string::npos) << "one visible glow";
    ui::Bitmap orb = draw(39.9);
    const ui::Rgba rim = nearTheRim(orb, 39.9);
    EXPECT_EQ(rim.hex(), "#FF9433") << "the last colour reaches the rim";
    EXPECT_GT(orb.pixel(13, 11).g, 0.93) << "a pale centre up and left: " << orb.pixel(13, 11).hex();
}

TEST_F(V4OrbTest, FromFortyPointsTheLargeOrbFadesAtItsEdgeUnderTwoGlows) {
    const std::string large = dump(40);
    EXPECT_NE(large.find("radial(#FFF8EA #FFCF82 #FF9A3D #FF9A3D00)"), std::string::npos) << large;
    EXPECT_NE(large.find("shadow=#FFA04659 13 0,0 shadow=#FFA04640 8 0,0"), std::string::npos) << large;
    const ui::Rgba rim = nearTheRim(draw(40), 40);
    EXPECT_LT(rim.a, 0.6) << "past 0.72 of the radius only the glow shows: " << rim.hex();
    const ui::Rgba centre = draw(40).pixel(14, 13);
    EXPECT_EQ(centre.a, 1);
    EXPECT_GT(centre.b, 0.85) << centre.hex();
}
