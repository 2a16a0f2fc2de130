#include "presence/MagicMeshBuilder.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// The eye over the middle of a scene 1440 wide.
constexpr MagicFloat3 eye{720, 450, MagicProjection::cameraDistance};

float meshDistance(const MagicFloat4& a, const MagicFloat3& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(MagicMeshBuilderTest, ABillboardIsASquareFacingTheEye) {
    MagicMeshBuilder mesh({720, 450, 1900});
    const MagicFloat3 centre{300, 200, 40};
    mesh.appendBillboard(centre, 10, {1, 0.5f, 0.25f, 0.8f}, 13);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    const MagicFloat3 toEye{720 - 300, 450 - 200, 1900 - 40};
    const float eyeLength = std::hypot(toEye[0], toEye[1], toEye[2]);
    for (const auto& vertex : mesh.vertices) {
        EXPECT_NEAR(meshDistance(vertex.position, centre), 10 * std::sqrt(2.0f), 1e-3);
        const float along =
            ((vertex.position[0] - centre[0]) * toEye[0] + (vertex.position[1] - centre[1]) * toEye[1] +
             (vertex.position[2] - centre[2]) * toEye[2]) /
            eyeLength;
        EXPECT_NEAR(along, 0, 1e-3);
        EXPECT_EQ(vertex.position[3], 1);
        EXPECT_EQ(vertex.uv[2], 13);
        EXPECT_FLOAT_EQ(vertex.uv[3], 0.42f);
        EXPECT_EQ(vertex.color, (MagicFloat4{1, 0.5f, 0.25f, 0.8f}));
        EXPECT_EQ(vertex.surface, (MagicFloat4{}));
    }
    EXPECT_EQ(mesh.vertices[0].uv[0], 0);
    EXPECT_EQ(mesh.vertices[0].uv[1], 0);
    EXPECT_EQ(mesh.vertices[2].uv[0], 1);
    EXPECT_EQ(mesh.vertices[2].uv[1], 1);
}

TEST(MagicMeshBuilderTest, AGlowIsAWideHaloAndATwinklingStarInItsColour) {
    MagicMeshBuilder mesh(eye);
    const MagicFloat4 warm{1, 0.8f, 0.4f, 0};
    const MagicFloat4 cool{0.5f, 0.8f, 1, 0};
    mesh.appendGlow(true, {100, 100, 0}, 5, 0.5f, 0.3f, 2, warm, cool);
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.vertices[0].uv[2], 10);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color[3], 0.11f * 0.5f);
    EXPECT_NEAR(meshDistance(mesh.vertices[0].position, {100, 100, 0}), 20 * std::sqrt(2.0f), 1e-3);
    EXPECT_EQ(mesh.vertices[6].uv[2], 12);
    const float twinkle = std::sin(4.5f * 2 + 0.3f);
    EXPECT_FLOAT_EQ(mesh.vertices[6].color[3], (0.65f + 0.35f * twinkle * twinkle) * 0.5f);
    EXPECT_NEAR(meshDistance(mesh.vertices[6].position, {100, 100, 0}), 8 * std::sqrt(2.0f), 1e-3);
    EXPECT_EQ(mesh.vertices[6].color[0], cool[0]);
    MagicMeshBuilder warmMesh(eye);
    warmMesh.appendGlow(false, {100, 100, 0}, 5, 0.5f, 0.3f, 2, warm, cool);
    EXPECT_EQ(warmMesh.vertices[0].color[1], warm[1]);
}

TEST(MagicMeshBuilderTest, PathsAreSmoothedThroughTheirPointsAndRibbonsTaperAtBothEnds) {
    const std::vector<MagicFloat3> points{{0, 0, 0}, {100, 0, 0}, {200, 50, 0}};
    EXPECT_EQ(MagicMeshBuilder::smoothPath({{1, 2, 3}}), (std::vector<MagicFloat3>{{1, 2, 3}}));
    const auto smooth = MagicMeshBuilder::smoothPath(points);
    ASSERT_EQ(smooth.size(), 17u);
    EXPECT_EQ(smooth[0], points[0]);
    EXPECT_EQ(smooth[8], points[1]);
    EXPECT_EQ(smooth[16], points[2]);
    // Half-way along the first segment: the repeated first point holds the curve back, and it bows
    // away from the turn ahead.
    EXPECT_FLOAT_EQ(smooth[4][0], 43.75f);
    EXPECT_FLOAT_EQ(smooth[4][1], -3.125f);

    MagicMeshBuilder mesh(eye);
    mesh.appendRibbon({{5, 5, 5}}, 10, {1, 1, 1, 1});
    EXPECT_TRUE(mesh.vertices.empty());
    mesh.appendRibbon(smooth, 10, {1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), 16u * 6);
    EXPECT_EQ(mesh.vertices[0].position, mesh.vertices[1].position) << "no width at the start";
    EXPECT_EQ(mesh.vertices.back().uv[0], 1);
    EXPECT_EQ(mesh.vertices[0].uv[2], 11);
    // At the middle point the ribbon is its whole width to either side.
    const auto& left = mesh.vertices[8 * 6];
    const auto& right = mesh.vertices[8 * 6 + 1];
    EXPECT_NEAR(std::hypot(left.position[0] - right.position[0], left.position[1] - right.position[1],
                           left.position[2] - right.position[2]),
                20, 1e-3);
}

TEST(MagicMeshBuilderTest, ARibbonRunningStraightAtTheEyeKeepsItsWidthAlongX) {
    MagicMeshBuilder mesh({300, 200, 1900});
    mesh.appendRibbon({{300, 200, 0}, {300, 200, 100}, {300, 200, 200}}, 10, {1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), 2u * 6);
    // The middle point, whole width to either side.
    const auto& left = mesh.vertices[6];
    const auto& right = mesh.vertices[7];
    EXPECT_EQ(left.position, (MagicFloat4{290, 200, 100, 1}));
    EXPECT_EQ(right.position, (MagicFloat4{310, 200, 100, 1}));
}

TEST(MagicMeshBuilderTest, ATrailIsThreeRibbonsAndTwoStrandsAndEqualInputsGiveEqualVertices) {
    const std::vector<MagicFloat3> path{{0, 0, 0}, {60, 20, 0}, {120, 60, 0}, {160, 120, 0}};
    const MagicFloat4 colour{1, 1, 1, 0};
    MagicMeshBuilder quiet(eye);
    quiet.appendTrail(path, 0.0009f, 1, colour, colour, colour, colour);
    EXPECT_TRUE(quiet.vertices.empty());
    MagicMeshBuilder first(eye);
    MagicMeshBuilder second(eye);
    first.appendTrail(path, 0.8f, 1.5f, colour, colour, colour, colour);
    second.appendTrail(path, 0.8f, 1.5f, colour, colour, colour, colour);
    ASSERT_EQ(first.vertices.size(), 5u * 3 * 6);
    EXPECT_EQ(first.vertices, second.vertices);
    EXPECT_FLOAT_EQ(first.vertices[0].color[3], 0.055f * 0.8f);
    EXPECT_FLOAT_EQ(first.vertices[18].color[3], 0.08f * 0.8f);
    EXPECT_FLOAT_EQ(first.vertices[36].color[3], 0.09f * 0.8f);
    EXPECT_FLOAT_EQ(first.vertices[54].color[3], 0.05f * 0.8f);
    // The strands leave the path's plane by up to 15 units.
    bool inDepth = false;
    for (std::size_t i = 54; i < first.vertices.size(); ++i) {
        inDepth = inDepth || std::abs(first.vertices[i].position[2]) > 1;
    }
    EXPECT_TRUE(inDepth);
}

} // namespace
} // namespace marlet
