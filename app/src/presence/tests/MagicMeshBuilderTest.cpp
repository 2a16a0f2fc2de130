/*
 * Checks the geometry the magic effects are built from: easing, poses, projection, and the
 * triangles made for billboards, glows, strips, ribbons and the wand. The mesh builder is given
 * the eye's position and appends plain triangles, six vertices to a quad, with the texture place
 * in the first two uv values and a number for the kind of surface in the third. Ribbons are put
 * together from strips, and strips and billboards turn towards the eye. The tests read vertices by
 * index, so the order in which triangles are appended is part of what they hold fixed.
 */
#include "presence/MagicMeshBuilder.hpp"

#include "design/Smoothstep.hpp"
#include "presence/MagicAirRibbon.hpp"
#include "presence/MagicEasing.hpp"
#include "presence/MagicPose.hpp"
#include "presence/MagicProjection.hpp"
#include "presence/MagicWandModel.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// The fourth component is dropped first, so positions and normals can both be measured.
float meshDistance(const MagicFloat4& a, const MagicFloat3& b) {
    return magicLength(magicSub(magicXyz(a), b));
}

// Over the middle of a 1440 × 900 plane, at the same distance of 1900 that the projection uses for
// its camera.
constexpr MagicFloat3 geometryEye{720, 450, 1900};

using MagicGeometryTest = ::testing::Test;

TEST(MagicSeededRandomTest, TheZeroStateGivesItsKnownDraws) {
    // From zero the first state is the added constant alone, so that draw does not depend on the
    // multiplier; the second draw does.
    MagicSeededRandom random(0);
    EXPECT_FLOAT_EQ(random.next(), 0.07820862f);
    EXPECT_EQ(random.state, 1442695040888963407ull);
    EXPECT_FLOAT_EQ(random.next(), 0.10169876f);
    MagicSeededRandom signedRandom(0);
    // The same first draw mapped to [-1, 1): 2 * 0.07820862 - 1 = -0.84358.
    EXPECT_FLOAT_EQ(signedRandom.nextSigned(), -0.84358275f);
}

TEST(MagicEasingTest, SmoothstepAndClampHoldTheirEnds) {
    // Inside the range the value is x * x * (3 - 2x), so 0.25 gives 0.0625 * 2.5 = 0.15625. Values
    // outside 0 to 1 are held at the ends.
    for (const auto& [x, expected] : std::vector<std::pair<float, float>>{
             {-3, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1, 1}, {7, 1}}) {
        EXPECT_FLOAT_EQ(smoothstep<float>(x), expected) << x;
    }
    EXPECT_EQ(magicClamp(5, 0, 1), 1);
    EXPECT_EQ(magicClamp(-5, 0, 1), 0);
    EXPECT_EQ(magicClamp(0.3f, 0, 1), 0.3f);
}

TEST(MagicPoseTest, TurnsThenMoves) {
    const float h = std::sqrt(0.5f);
    // The rotation is a quaternion with its real part last, so (0, 0, h, h) is a quarter turn
    // about z. It takes (1, 0, 0) to (0, 1, 0), and the move then gives (10, 21, 30); moving first
    // would give (-20, 11, 30). The 99 shows that the fourth position value is ignored.
    const MagicPose quarterAboutZ{{10, 20, 30, 99}, {0, 0, h, h}};
    const auto p = quarterAboutZ.apply({1, 0, 0});
    EXPECT_NEAR(p[0], 10, 1e-5);
    EXPECT_NEAR(p[1], 21, 1e-5);
    EXPECT_NEAR(p[2], 30, 1e-5);
    // A real part of 0 means half a turn, which about y changes the sign of x and z.
    const MagicPose halfAboutY{{0, 0, 0, 0}, {0, 1, 0, 0}};
    const auto q = halfAboutY.apply({1, 2, 3});
    EXPECT_NEAR(q[0], -1, 1e-5);
    EXPECT_NEAR(q[1], 2, 1e-5);
    EXPECT_NEAR(q[2], -3, 1e-5);
}

TEST(MagicProjectionTest, DepthSpreadsPointsFromTheCentre) {
    const MagicFloat2 size{1600, 900};
    EXPECT_EQ(MagicProjection::project({300, 100, 0}, size), (MagicFloat2{300, 100}));
    // At 950 towards the camera a point is spread by 1900 / (1900 - 950) = 2 from the centre (800,
    // 450), so 900 becomes 800 + 2 * 100 = 1000 and 550 becomes 650.
    const auto far = MagicProjection::project({900, 550, 950}, size);
    EXPECT_FLOAT_EQ(far[0], 1000);
    EXPECT_FLOAT_EQ(far[1], 650);
    // At 1900 behind the plane the factor is 1900 / 3800 = 0.5, so 100 right of the centre becomes
    // 50.
    const auto back = MagicProjection::project({900, 550, -1900}, size);
    EXPECT_FLOAT_EQ(back[0], 850);
}

TEST(MagicProjectionTest, TheMatrixPutsThePlaneOnTheViewportAndDepthBetweenNearAndFar) {
    const auto m = MagicProjection::matrix({1600, 900});
    // Column by column as stored, with the z column included because depth is tested here;
    // dividing by w gives the perspective.
    auto clip = [&](float x, float y, float z) {
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        return MagicFloat3{cx / w, cy / w, cz / w};
    };
    const auto centre = clip(800, 450, 0);
    EXPECT_NEAR(centre[0], 0, 1e-6);
    // The plane is 1900 from the camera, and 12000 / 11990 * (1 - 10 / 1900) is about 0.9956.
    // Depth is far from linear: the plane is near the front and already close to 1.
    EXPECT_NEAR(centre[2], 0.9956f, 1e-4);
    EXPECT_NEAR(clip(1600, 900, 0)[0], 1, 1e-5);
    EXPECT_NEAR(clip(1600, 900, 0)[1], 1, 1e-5);
    // This point is 12000 from the camera, the far end, and the next is 10 from it, the near end.
    EXPECT_NEAR(clip(800, 450, 1900 - 12000)[2], 1, 1e-5);
    EXPECT_NEAR(clip(800, 450, 1900 - 10)[2], 0, 1e-5);
}

TEST_F(MagicGeometryTest, TrianglesAndQuadsCarryTheirUvsOrZero) {
    MagicMeshBuilder mesh(geometryEye);
    mesh.appendQuad({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                    {1, 1, 1, 1}, 12);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // A quad a, b, c, d is split into (a, b, c) and (a, c, d). Its uvs equal its x and y here, so
    // one table checks both positions and uvs.
    const std::vector<MagicFloat3> order{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(magicXyz(mesh.vertices[i].position), order[i]) << i;
        EXPECT_EQ(mesh.vertices[i].uv[0], order[i][0]) << i;
        EXPECT_EQ(mesh.vertices[i].uv[1], order[i][1]) << i;
        EXPECT_EQ(mesh.vertices[i].uv[2], 12);
        EXPECT_EQ(mesh.vertices[i].normal, (MagicFloat4{0, 0, 1, 0}));
    }
    // Without uvs the first two values are zero, but the kind in the third must still be written.
    mesh.appendTriangle({}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {0, 1, 0}, {1, 0, 0, 1}, 10);
    EXPECT_EQ(mesh.vertices.back().uv, (MagicFloat4{0, 0, 10, 0}));
}

TEST_F(MagicGeometryTest, ABillboardIsA2rSquareFacingTheEyeWhereverItIs) {
    const MagicFloat3 centre{300, 200, 40};
    // The last eye is almost straight along the y axis from the centre, where a square built from
    // a fixed upward direction comes close to collapsing. The second looks at it straight from the
    // front.
    for (const MagicFloat3& eye :
         std::vector<MagicFloat3>{{720, 450, 1900}, {300, 200, 2000}, {-900, 1400, 300}, {300, 5000, 41}}) {
        MagicMeshBuilder mesh(eye);
        mesh.appendBillboard(centre, 10, {1, 0.5f, 0.25f, 0.8f}, 13);
        ASSERT_EQ(mesh.vertices.size(), 6u);
        const MagicFloat3 toEye = magicNormalized(magicSub(eye, centre));
        for (const auto& vertex : mesh.vertices) {
            // A corner of a square with sides of 20 is 10 times the root of 2 from the middle,
            // about 14.14, whichever way the square is turned.
            EXPECT_NEAR(meshDistance(vertex.position, centre), 10 * std::sqrt(2.0f), 1e-3) << eye[0];
            // The square is at right angles to the line from its own centre to the eye and not
            // just parallel to the screen.
            EXPECT_NEAR(magicDot(magicSub(magicXyz(vertex.position), centre), toEye), 0, 1e-3) << eye[0];
        }
        // Neighbouring corners are 2r apart.
        EXPECT_NEAR(meshDistance(mesh.vertices[0].position, magicXyz(mesh.vertices[1].position)), 20, 1e-3);
        EXPECT_NEAR(meshDistance(mesh.vertices[1].position, magicXyz(mesh.vertices[2].position)), 20, 1e-3);
        // The square's texture corners, split along the same diagonal as its corners.
        const std::vector<MagicFloat4> uvs = {{0, 0, 13, 0}, {1, 0, 13, 0}, {1, 1, 13, 0},
                                              {0, 0, 13, 0}, {1, 1, 13, 0}, {0, 1, 13, 0}};
        for (std::size_t i = 0; i < uvs.size(); ++i) {
            EXPECT_EQ(mesh.vertices[i].uv, uvs[i]) << i;
        }
    }
}

TEST_F(MagicGeometryTest, AGlowIsAWideHaloAndATwinklingStarInTheChosenColour) {
    MagicMeshBuilder mesh(geometryEye);
    // The alpha of 0 in both colours has no effect: the glow sets its own, as the checks below
    // show.
    const MagicFloat4 warm{1, 0.8f, 0.4f, 0};
    const MagicFloat4 cool{0.5f, 0.8f, 1, 0};
    mesh.appendGlow(true, {100, 100, 0}, 5, 0.5f, 0.3f, 2, warm, cool);
    // Two billboards of six vertices: the halo first with 4 times the radius, then the star with
    // 1.6 times.
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.vertices[0].uv[2], 10);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color[3], 0.11f * 0.5f);
    EXPECT_NEAR(meshDistance(mesh.vertices[0].position, {100, 100, 0}), 20 * std::sqrt(2.0f), 1e-3);
    EXPECT_EQ(mesh.vertices[6].uv[2], 12);
    // The square of the sine keeps the star between 0.65 and 1 of its intensity, so it never goes
    // out. Here sin(9.3) is about 0.124, which gives 0.6554 * 0.5, about 0.328.
    const float twinkle = std::sin(4.5f * 2 + 0.3f);
    EXPECT_FLOAT_EQ(mesh.vertices[6].color[3], (0.65f + 0.35f * twinkle * twinkle) * 0.5f);
    EXPECT_NEAR(meshDistance(mesh.vertices[6].position, {100, 100, 0}), 8 * std::sqrt(2.0f), 1e-3);
    EXPECT_EQ(mesh.vertices[6].color[0], cool[0]);
    MagicMeshBuilder warmMesh(geometryEye);
    warmMesh.appendGlow(false, {100, 100, 0}, 5, 0.5f, 0.3f, 2, warm, cool);
    EXPECT_EQ(warmMesh.vertices[0].color[1], warm[1]);
}

TEST_F(MagicGeometryTest, AStripTapersAtBothEndsAndTurnsItsTrianglesOneWay) {
    MagicMeshBuilder mesh(geometryEye);
    // Fewer than two points have no direction to run in, so nothing is appended.
    mesh.appendStrip({}, 10, {1, 1, 1, 1});
    mesh.appendStrip({{5, 5, 5}}, 10, {1, 1, 1, 1});
    EXPECT_TRUE(mesh.vertices.empty());
    const std::vector<MagicFloat3> path{{600, 450, 0}, {700, 450, 0}, {800, 450, 0}};
    mesh.appendStrip(path, 10, {1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), 12u);
    // (L0, L1, R1), (L0, R1, R0): left is the side's negative.
    const auto& l0 = mesh.vertices[0];
    const auto& l1 = mesh.vertices[1];
    const auto& r1 = mesh.vertices[2];
    EXPECT_EQ(l0.position, mesh.vertices[5].position) << "no width at the start";
    // The first uv value is the share of the path run so far, 0.5 at the second of three points,
    // and the second value tells the left edge from the right.
    EXPECT_EQ(l1.uv, (MagicFloat4{0.5f, 0, 11, 0}));
    EXPECT_EQ(r1.uv, (MagicFloat4{0.5f, 1, 11, 0}));
    EXPECT_EQ(l0.normal, (MagicFloat4{0, 0, 1, 0}));
    // The width given is measured from the path to an edge, so 10 makes 20 across.
    EXPECT_NEAR(meshDistance(l1.position, magicXyz(r1.position)), 20, 1e-3)
        << "the whole width at the middle";
    const MagicFloat3 side = mesh.stripSide(path, 1);
    EXPECT_NEAR(magicDot(magicSub(magicXyz(r1.position), path[1]), side), 10, 1e-3);
    EXPECT_EQ(mesh.vertices[11].uv[0], 0.5f);
}

TEST_F(MagicGeometryTest, AStripRunningStraightAtTheEyeTakesTheXAxisAsItsSide) {
    // The strip runs along the line of sight, so its direction and the view span no plane and give
    // no side of their own. The fixed x axis stands in, which avoids normalizing a zero vector.
    const std::vector<MagicFloat3> towardsEye{{720, 450, 0}, {720, 450, 500}};
    EXPECT_EQ(MagicMeshBuilder(geometryEye).stripSide(towardsEye, 0), (MagicFloat3{1, 0, 0}));
    const std::vector<MagicFloat3> across{{0, 450, 1900}, {1, 450, 1900}};
    const auto side = MagicMeshBuilder(geometryEye).stripSide(across, 0);
    EXPECT_NEAR(magicLength(side), 1, 1e-5);
}

TEST(MagicAirRibbonTest, SmoothingPassesThroughEveryPoint) {
    // A single point has no segment to smooth and comes back alone.
    EXPECT_EQ(MagicAirRibbon::smooth({{1, 2, 3}}), (std::vector<MagicFloat3>{{1, 2, 3}}));
    const auto two = MagicAirRibbon::smooth({{0, 0, 0}, {80, 0, 0}});
    // Each segment gives 8 points and the last point is added once: 8 + 1 = 9 here and 2 * 8 + 1 =
    // 17 for three points, with the middle one at index 8.
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two.front(), (MagicFloat3{0, 0, 0}));
    EXPECT_EQ(two.back(), (MagicFloat3{80, 0, 0}));
    const std::vector<MagicFloat3> points{{0, 0, 0}, {100, 0, 0}, {200, 50, 0}};
    const auto three = MagicAirRibbon::smooth(points);
    ASSERT_EQ(three.size(), 17u);
    EXPECT_EQ(three[8], points[1]);
    // The repeated first point holds the curve back, and it bows away from the turn ahead.
    EXPECT_FLOAT_EQ(three[4][0], 43.75f);
    // Half way along, the four points weigh -1, 9, 9 and -1 sixteenths, with the first point used
    // twice: x is (9 * 100 - 200) / 16 = 43.75 and y is -50 / 16 = -3.125.
    EXPECT_FLOAT_EQ(three[4][1], -3.125f);
}

TEST_F(MagicGeometryTest, ARibbonIsThreeStripsAndTwoStrandsAboveItsThreshold) {
    const std::vector<MagicFloat3> path{{0, 0, 0}, {60, 20, 0}, {120, 60, 0}, {160, 120, 0}};
    // The threshold itself draws nothing and the intensity just above it draws everything. Fewer
    // than two points give no strip at any intensity.
    for (const auto& [points, intensity, strips] : std::vector<std::tuple<std::size_t, float, std::size_t>>{
             {0, 1, 0}, {1, 1, 0}, {4, 0.001f, 0}, {4, 0.0011f, 5}}) {
        MagicMeshBuilder mesh(geometryEye);
        const std::vector<MagicFloat3> used(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(points));
        MagicAirRibbon::append(mesh, used, intensity, 1, MagicAirRibbon::haze, MagicAirRibbon::body,
                               MagicAirRibbon::core, MagicAirRibbon::strands);
        // Four points make 3 segments of 6 vertices, so a strip is 18 vertices and the whole
        // ribbon 90.
        EXPECT_EQ(mesh.vertices.size(), strips * 3 * 6) << points << " points at " << intensity;
    }
    MagicMeshBuilder mesh(geometryEye);
    MagicAirRibbon::append(mesh, path, 0.8f, 1.5f, MagicAirRibbon::haze, MagicAirRibbon::body,
                           MagicAirRibbon::core, MagicAirRibbon::strands);
    // Strips start at multiples of 18: haze at 0, body at 18, core at 36 and the first strand at
    // 54. Their alphas scale with the intensity and not with the width of 1.5.
    EXPECT_FLOAT_EQ(mesh.vertices[0].color[3], 0.055f * 0.8f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color[1], 0.67f);
    EXPECT_FLOAT_EQ(mesh.vertices[18].color[3], 0.08f * 0.8f);
    EXPECT_FLOAT_EQ(mesh.vertices[36].color[3], 0.09f * 0.8f);
    EXPECT_FLOAT_EQ(mesh.vertices[54].color[3], 0.05f * 0.8f);
    EXPECT_FLOAT_EQ(mesh.vertices[54].color[1], 0.87f);
    // The strands leave the path's plane in the middle and meet it at both ends.
    bool inDepth = false;
    for (std::size_t i = 54; i < mesh.vertices.size(); ++i) {
        inDepth = inDepth || std::abs(mesh.vertices[i].position[2]) > 1;
    }
    EXPECT_TRUE(inDepth);
    // A strip has no width at its start, so its first vertex lies on the path's first point
    // itself.
    EXPECT_NEAR(meshDistance(mesh.vertices[54].position, path[0]), 0, 1e-4);
}

TEST(MagicWandModelTest, TheModelIsSixTurnedProfilesWithAButtCapAndNoTipCap) {
    const auto& model = MagicWandModel::mesh();
    ASSERT_EQ(model.size(), 13248u);
    // The same address both times: the model is made once and shared, so callers get a reference
    // and no copy.
    EXPECT_EQ(&model, &MagicWandModel::mesh()) << "built once";
    float lowest = 1e9, highest = -1e9;
    std::size_t metal = 0;
    for (const auto& vertex : model) {
        lowest = std::min(lowest, vertex.position[1]);
        highest = std::max(highest, vertex.position[1]);
        // The surface value keeps the place on the unposed model, with the material in its fourth
        // component.
        EXPECT_EQ(magicXyz(vertex.surface), magicXyz(vertex.position));
        metal += vertex.surface[3] == MagicWandModel::metalMaterial;
        EXPECT_EQ(vertex.color, (MagicFloat4{1, 1, 1, 1}));
    }
    EXPECT_EQ(lowest, -54);
    EXPECT_EQ(highest, 230);
    // Four metal profiles have 4, 3, 3 and 3 bands and two caps each. A band is 64 facets of 6
    // vertices and a cap 64 triangles, so this is 13 * 384 + 8 * 192 = 6528.
    EXPECT_EQ(metal, (4u + 3 + 3 + 3) * 64 * 6 + 8u * 64 * 3);
    // The butt's cap: 64 triangles facing down with radius 0.6, right after the shaft's sides.
    const std::size_t buttCap = 11 * 64 * 6;
    // The shaft comes first with 11 bands, 4224 vertices, so its cap starts right there with the
    // centre vertex. Reordering the profiles would break these indices.
    EXPECT_EQ(model[buttCap].normal, (MagicFloat4{0, -1, 0, 0}));
    EXPECT_EQ(magicXyz(model[buttCap].position), (MagicFloat3{0, -54, 0}));
    // The rim vertex is compared by its squared distance from the origin, 54 * 54 + 0.6 * 0.6 =
    // 2916.36, which holds at any angle around the axis.
    EXPECT_NEAR(magicLength(magicXyz(model[buttCap + 1].position)) *
                    magicLength(magicXyz(model[buttCap + 1].position)),
                54 * 54 + 0.36f, 1e-2);
    for (const auto& vertex : model) {
        EXPECT_FALSE(vertex.normal == (MagicFloat4{0, 1, 0, 0}) && vertex.position[1] == 230) << "no tip cap";
    }
    // A side's normal leans down where the profile widens upward, and up where it narrows.
    EXPECT_LT(model[0].normal[1], -0.9f) << "the butt flares from 0.6 to 6.5 over 2 units";
    // Band 10 is the last of the shaft's eleven, at the tip end.
    EXPECT_GT(model[10 * 64 * 6].normal[1], 0) << "the shaft narrows towards the tip";
}

TEST(MagicWandModelTest, APosedCopyMovesPositionsAndTurnsNormalsOnly) {
    // With no move, no turn and a scale of 1 the copy must equal the model exactly, in every field
    // and not just nearly.
    EXPECT_EQ(MagicWandModel::mesh({0, 0, 0, 0}, {0, 0, 0, 1}, 1), MagicWandModel::mesh());
    const float h = std::sqrt(0.5f);
    const auto posed = MagicWandModel::mesh({100, 200, 300, 0}, {0, 0, h, h}, 2.65f);
    const auto& model = MagicWandModel::mesh();
    ASSERT_EQ(posed.size(), model.size());
    // An ordinary vertex stands for the others.
    const std::size_t i = 1234;
    const MagicPose pose{{100, 200, 300, 0}, {0, 0, h, h}};
    // The order is scale, turn, move. Scaling after the move would carry the wand's position away
    // from where it was asked for as well.
    const auto expected = pose.apply(magicScaled(magicXyz(model[i].position), 2.65f));
    EXPECT_NEAR(meshDistance(posed[i].position, expected), 0, 1e-3);
    EXPECT_EQ(posed[i].position[3], 1);
    // The normal is turned but neither scaled nor moved, so it keeps its length. Its fourth
    // component stays 0, while a position's is 1.
    EXPECT_NEAR(meshDistance(posed[i].normal, pose.rotate(magicXyz(model[i].normal))), 0, 1e-5);
    EXPECT_EQ(posed[i].normal[3], 0);
    // The surface stays in model coordinates, so whatever is worked out from it moves along with
    // the wand.
    EXPECT_EQ(posed[i].surface, model[i].surface);
    EXPECT_EQ(posed[i].uv, model[i].uv);
}

} // namespace
} // namespace marlet
