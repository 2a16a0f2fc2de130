/*
 * Checks the vertex list that a LaunchArrivalScene builds for a given moment: which shapes it
 * holds, in what order, and what they add up to. The tests make a scene, advance it to a chosen
 * time and call buildMesh(). On the way the list changes from an opening around a waiting mote to
 * a flight with trail and sparks, and then to a bloom at the target. The counts rest on a fixed
 * number of vertices per shape, so one shape more or less makes them fail.
 */
#include "presence/LaunchArrivalScene.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// A disc is one billboard of 6 vertices, a glow two, a mote's glow a disc and a glow, the core four
// discs and a glow; a ribbon of n points has n − 1 quads.
constexpr std::size_t discVertices = 6;
constexpr std::size_t moteVertices = 3 * discVertices;
constexpr std::size_t coreVertices = 6 * discVertices;
// There must be at least one point, because the subtraction is unsigned and 0 would wrap round. 13
// points give 12 quads and so 72 vertices.
constexpr std::size_t ribbonVertices(std::size_t points) {
    return (points - 1) * 6;
}

// The default anchor lies far from the middle, where the mote waits, and so leaves it a way to
// fly. A test that wants an arrival without a flight passes the middle, {756, 491}.
LaunchArrivalScene meshScene(LaunchArrivalOpening opening, LaunchArrivalFlight::Vector anchor = {1400, 960}) {
    return LaunchArrivalScene(false, LaunchArrivalPalette::water, opening, LaunchArrivalFlight::arc, 1512,
                              982, anchor, 1);
}

LaunchArrivalScene meshSceneAt(LaunchArrivalOpening opening, float time) {
    auto scene = meshScene(opening);
    // A single call covers the whole time, so at 1.2 s the scene has gone through its opening and
    // into the flight within one advance.
    scene.advance(time);
    return scene;
}

TEST(LaunchArrivalMeshTest, EachOpeningDrawsItsFixedCountsWhileTheMoteWaits) {
    // In numbers, the column has 216 vertices, the rays 144, one ring 864 and the arcs 504. Glory
    // at 0.1 s is then 216 + 144 + 864 + 36 = 1260, and the second ring makes it 2124.
    const std::size_t column = 3 * ribbonVertices(13);
    const std::size_t rays = 12 * ribbonVertices(3);
    const std::size_t ring = 48 * moteVertices;
    const std::size_t arcs = 2 * 3 * ribbonVertices(15);
    const struct {
        LaunchArrivalOpening opening;
        float time;
        std::size_t vertices;
        const char* why;
    } rows[] = {
        {LaunchArrivalOpening::galaxy, 0.3f, 220 * moteVertices + coreVertices, "220 grains"},
        {LaunchArrivalOpening::glory, 0.1f, column + rays + ring + coreVertices, "only the first ring"},
        {LaunchArrivalOpening::glory, 0.3f, column + rays + 2 * ring + coreVertices, "both rings"},
        {LaunchArrivalOpening::gate, 0.5f, arcs + 22 * moteVertices + coreVertices, "two arcs, 22 motes"},
        {LaunchArrivalOpening::supernova, 0.08f, 2 * discVertices + (64 + 190) * moteVertices + coreVertices,
         "flash, ring and shell"},
        {LaunchArrivalOpening::supernova, 0.09f, (64 + 190) * moteVertices + coreVertices,
         "the flash is over"},
        {LaunchArrivalOpening::supernova, 0.31f, 190 * moteVertices + coreVertices, "the ring is over"},
    };
    // Some times enclose a change closely: the supernova has 12 + 254 × 18 + 36 = 4620 vertices at
    // 0.08 s, and 4608 at 0.09 s without the flash's two discs. The mote must still be waiting in
    // every row, since a flying one adds a trail and sparks.
    for (const auto& row : rows) {
        EXPECT_EQ(meshSceneAt(row.opening, row.time).buildMesh().size(), row.vertices) << row.why;
    }
}

TEST(LaunchArrivalMeshTest, TheOpeningFadesOverTheFifthOfASecondAfterItAndHoldsFromTheArrival) {
    // The fade is 1 - (t - 0.62) / 0.2, where 0.62 s is the length of the galaxy opening: 0.72 s
    // gives 0.5 and 0.82 s gives 0.
    EXPECT_FLOAT_EQ(meshSceneAt(LaunchArrivalOpening::galaxy, 0.62f).openingFade(), 1);
    EXPECT_NEAR(meshSceneAt(LaunchArrivalOpening::galaxy, 0.72f).openingFade(), 0.5f, 0.01f);
    EXPECT_LE(meshSceneAt(LaunchArrivalOpening::galaxy, 0.82f).openingFade(), 0.001f);

    // Starting at its target, the mote arrives on the first flying step, so the grains stay to the end.
    auto landed = meshScene(LaunchArrivalOpening::galaxy, {756, 491});
    // 1.0 s lies past the end of the fade at 0.82 s, so a value above one half shows that the fade
    // stopped at the arrival.
    landed.advance(1.0f);
    ASSERT_TRUE(landed.hasArrived());
    EXPECT_NEAR(landed.openingFade(), 1 - (*landed.arrivedAt() - 0.62f) / 0.2f, 1e-5f);
    EXPECT_GT(landed.openingFade(), 0.5f);
    EXPECT_EQ(landed.buildMesh().size(),
              220 * moteVertices + 3 * discVertices + landed.sparks().size() * moteVertices)
        << "the grains, the bloom's three discs and the sparks; no core";
}

TEST(LaunchArrivalMeshTest, TheFlyingMoteDrawsItsTrailSparksAndCoreLast) {
    auto flying = meshSceneAt(LaunchArrivalOpening::supernova, 1.3f);
    ASSERT_TRUE(flying.isFlying());
    ASSERT_GE(flying.trace().size(), 2u);
    const auto mesh = flying.buildMesh();
    std::vector<MagicFloat3> trace;
    for (const auto& entry : flying.trace()) {
        trace.push_back(entry.position);
    }
    // The trail is five ribbons over the smoothed path, so the count needs the length of that path
    // and not that of the raw trace.
    const std::size_t path = MagicMeshBuilder::smoothPath(trace).size();
    EXPECT_EQ(mesh.size(), 5 * ribbonVertices(path) + flying.sparks().size() * moteVertices + coreVertices);
    // The core's last billboard sits on the mote: its first and third corners are opposite.
    const auto& corner = mesh[mesh.size() - 6];
    const auto& opposite = mesh[mesh.size() - 4];
    EXPECT_NEAR((corner.position[0] + opposite.position[0]) / 2, flying.flight().position().x, 0.01f);
    EXPECT_NEAR((corner.position[1] + opposite.position[1]) / 2, flying.flight().position().y, 0.01f);
}

TEST(LaunchArrivalMeshTest, EqualScenesGiveEqualVertexLists) {
    for (const auto opening : {LaunchArrivalOpening::galaxy, LaunchArrivalOpening::glory,
                               LaunchArrivalOpening::gate, LaunchArrivalOpening::supernova}) {
        for (const float time : {0.2f, 1.2f, 2.8f}) {
            // The lists are compared exactly, without a tolerance, so nothing random or left over
            // from an earlier scene may enter them.
            EXPECT_EQ(meshSceneAt(opening, time).buildMesh(), meshSceneAt(opening, time).buildMesh());
        }
    }
}

// The picture of each opening, waiting and flying, as it is drawn at every launch: how far the
// vertices lie from the middle, how much alpha they carry and their colours and shape kinds, summed.
// The billboards face the eye over the scene's middle, whatever scene was built before.
TEST(LaunchArrivalMeshTest, EachOpeningDrawsTheSamePictureAtEveryLaunch) {
    using enum LaunchArrivalOpening;
    // A tint that stays the same goes with an unchanged set of shapes: the supernova has
    // 63189.17976 at both 0.05 s and 0.0845 s, while spread and alpha differ as the shapes move
    // and fade.
    const struct {
        LaunchArrivalOpening opening;
        float time;
        double spread;
        double alpha;
        double tint;
    } rows[] = {
        {galaxy, 0.05f, 331337.9305, 1322.418621, 54331.37956},
        {galaxy, 0.3f, 753066.9215, 846.6292093, 54331.37956},
        {galaxy, 0.7f, 542798.5141, 904.5877895, 74008.73938},
        {galaxy, 1.2f, 4188902.604, 588.6270058, 102580.2589},
        {glory, 0.05f, 111731.9767, 192.7946659, 17537.21992},
        {glory, 0.3f, 255119.3433, 249.0417702, 29322.17986},
        {glory, 0.7f, 437908.9273, 107.1803297, 29322.17986},
        {glory, 1.2f, 1084879.425, 476.2833342, 76703.69927},
        {gate, 0.05f, 50665.17643, 241.7336178, 13142.82009},
        {gate, 0.3f, 104602.1004, 292.4878068, 13142.82009},
        {gate, 0.7f, 108659.8612, 300.1798802, 13142.82009},
        {gate, 1.2f, 1677185.662, 547.6926579, 94873.37907},
        {supernova, 0.05f, 253305.129, 1263.201079, 63189.17976},
        {supernova, 0.3f, 345451.8188, 1501.933567, 46965.77961},
        {supernova, 0.7f, 193462.547, 1179.428622, 46965.77961},
        {supernova, 1.2f, 2512564.444, 572.8461758, 98830.49907},
        {supernova, 3.0f, 203405.3234, 0, 2673.839968},
        {glory, 0.9f, 467652.6936, 104.8702825, 29322.17986},
        {supernova, 0.0845f, 363356.5906, 1355.553151, 63189.17976},
    };
    for (const auto& row : rows) {
        const auto scene = meshSceneAt(row.opening, row.time);
        double spread = 0;
        double alpha = 0;
        double tint = 0;
        for (const auto& vertex : scene.buildMesh()) {
            // 450 is half of the 900 scene units that make up the height. The width depends on the
            // screen's proportions and is therefore read from the scene.
            spread += std::abs(vertex.position[0] - scene.size().x / 2) + std::abs(vertex.position[1] - 450) +
                      std::abs(vertex.position[2]);
            alpha += vertex.color[3];
            // The different weights make a swap of two colour channels change the sum, which equal
            // weights would hide.
            tint += vertex.color[0] + 2 * vertex.color[1] + 3 * vertex.color[2] + vertex.uv[2];
        }
        EXPECT_NEAR(spread, row.spread, row.spread * 1e-6)
            << static_cast<int>(row.opening) << " at " << row.time;
        // The added 1e-9 serves the supernova at 3.0 s, whose expected alpha is 0: a relative
        // tolerance alone would be zero there and demand an exact match.
        EXPECT_NEAR(alpha, row.alpha, row.alpha * 1e-6 + 1e-9)
            << static_cast<int>(row.opening) << " at " << row.time;
        EXPECT_NEAR(tint, row.tint, row.tint * 1e-6) << static_cast<int>(row.opening) << " at " << row.time;
    }
}

} // namespace
} // namespace marlet
