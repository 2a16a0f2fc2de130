/*
 * Checks the simulation behind the launch arrival without drawing it: the seeded particles, the
 * mote's flight with its trace and sparks, the palettes and the Kepler solver. A scene draws its
 * grains and shell fragments from one seeded generator when it is made, then moves in steps of
 * 1/60 s; advance takes the time to reach, while step takes a duration. The opening plays first,
 * then the mote flies and sheds trace entries and sparks until it arrives. Several expectations
 * are exact values, so a change to the order of random draws or to the step shows up here.
 */
#include "presence/LaunchArrivalScene.hpp"

#include "presence/MagicScene.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace marlet {
namespace {

// Here one point is 900 / 982 * 0.9, about 0.825 units. The closing factor of 0.9 enters
// unitsPerPoint but not size, which stays 900 units high and about 1385.7 wide.
LaunchArrivalScene supernovaScene(bool reducedMotion) {
    return LaunchArrivalScene(reducedMotion, LaunchArrivalPalette::light, LaunchArrivalOpening::supernova,
                              LaunchArrivalFlight::arc, 1512, 982, {1400, 960}, 0.9f);
}

TEST(MagicSeededRandomTest, StepsTheStateAndTakesItsTopBits) {
    MagicSeededRandom random(5171);
    // The multiplication wraps modulo 2 to the 64th, which unsigned arithmetic defines. Shifting
    // right by 40 leaves 24 bits, as many as a float holds exactly, and dividing by 16777216 puts
    // the draw in [0, 1).
    const std::uint64_t state = 5171ull * 6364136223846793005ull + 1442695040888963407ull;
    EXPECT_FLOAT_EQ(random.next(), static_cast<float>(state >> 40) / 16777216.0f);
    EXPECT_EQ(random.state, state);
    MagicSeededRandom signedRandom(5171);
    EXPECT_FLOAT_EQ(signedRandom.nextSigned(), 2 * static_cast<float>(state >> 40) / 16777216.0f - 1);
    // Zero is a usable seed: the added constant moves the state off zero at the first draw.
    MagicSeededRandom zero(0);
    EXPECT_FLOAT_EQ(zero.next(), static_cast<float>(1442695040888963407ull >> 40) / 16777216.0f);
}

TEST(LaunchArrivalSceneTest, EqualInputsGiveEqualParticlesAndFlights) {
    auto first = supernovaScene(false);
    auto second = supernovaScene(false);
    ASSERT_EQ(first.grains().size(), 220u);
    ASSERT_EQ(first.shell().size(), 190u);
    EXPECT_EQ(first.grains(), second.grains());
    EXPECT_EQ(first.shell(), second.shell());
    EXPECT_NEAR(first.unitsPerPoint(), 900.0f / 982 * 0.9f, 1e-6);
    EXPECT_NEAR(first.size().x, 900.0f * 1512 / 982, 1e-3);

    // The first grain: u = 0, so its eccentricity is the inner one.
    EXPECT_FLOAT_EQ(first.grains()[0].eccentricity, 0.22f);
    // Eccentricity follows the index alone, with u = index / 220 and no random draw. The last
    // grain gets 0.72 * 0.9961 + 0.22, about 0.937, so its orbit is still a closed ellipse.
    EXPECT_FLOAT_EQ(first.grains()[219].eccentricity, 0.72f * std::pow(219.0f / 220, 0.85f) + 0.22f);
    for (const auto& grain : first.grains()) {
        EXPECT_GE(grain.radius, 0.9f);
        EXPECT_LT(grain.radius, 5.1f);
        EXPECT_GE(grain.periodScale, 0.98f);
        EXPECT_LT(grain.periodScale, 1.02f);
    }
    for (const auto& fragment : first.shell()) {
        EXPECT_GE(fragment.eccentricity, 0.972f);
        EXPECT_LT(fragment.eccentricity, 0.995f);
        // A fragment's periapsis lies half a turn from its phase and is derived from it, not drawn
        // separately.
        EXPECT_FLOAT_EQ(fragment.periapsis, fragment.phase + std::numbers::pi_v<float>);
    }
    int cool = 0;
    for (const auto& grain : first.grains()) {
        cool += grain.cool ? 1 : 0;
    }
    // The cool flag is drawn at random for each grain, so the check is a broad range out of 220
    // and not an exact share.
    EXPECT_GT(cool, 30);
    EXPECT_LT(cool, 90);

    // The times run from 0.5 to 2.25 s, so the scenes are compared both in the 0.78 s opening and
    // after it.
    for (float t = 0.5f; t < 2.5f; t += 0.25f) {
        first.advance(t);
        second.advance(t);
        EXPECT_EQ(first.sparks(), second.sparks()) << t;
        EXPECT_EQ(first.trace(), second.trace()) << t;
        EXPECT_EQ(first.flight().position(), second.flight().position()) << t;
    }
}

TEST(LaunchArrivalSceneTest, TheMoteLeavesABoundedTraceAndSparksWhileItFlies) {
    auto scene = supernovaScene(false);
    // Still inside the 0.78 s opening, when the mote has not left and can shed nothing.
    scene.advance(0.7f);
    EXPECT_TRUE(scene.trace().empty());
    EXPECT_TRUE(scene.sparks().empty());
    bool sawSparks = false;
    while (!scene.hasArrived()) {
        scene.step(1.0f / 60);
        EXPECT_LE(scene.trace().size(), LaunchArrivalScene::mostTraceEntries);
        EXPECT_LE(scene.sparks().size(), LaunchArrivalScene::mostSparks);
        for (const auto& entry : scene.trace()) {
            EXPECT_LE(scene.time() - entry.time, LaunchArrivalScene::traceSpan);
        }
        for (const auto& spark : scene.sparks()) {
            EXPECT_LE(scene.time() - spark.born, spark.life);
            // Lives spread over half a second from 0.26 s; the upper end is what the closing loop
            // of this test relies on.
            EXPECT_GE(spark.life, 0.26f);
            EXPECT_LT(spark.life, 0.76f);
        }
        sawSparks = sawSparks || !scene.sparks().empty();
    }
    EXPECT_TRUE(sawSparks);
    // A copy, so that the comparison after the next step is with the trace as it was at the
    // arrival.
    const auto trace = scene.trace();
    const auto emitted = scene.sparks().size();
    scene.step(1.0f / 60);
    EXPECT_EQ(scene.trace(), trace) << "no trace after the arrival";
    EXPECT_LE(scene.sparks().size(), emitted) << "no new sparks after the arrival";
    // 48 steps last 0.8 s, longer than any life below 0.76 s, so even a spark born at the arrival
    // is gone.
    for (int i = 0; i < 48; ++i) {
        scene.step(1.0f / 60);
    }
    EXPECT_TRUE(scene.sparks().empty()) << "every spark outlives its life by then";
}

// The seed gives the same scene at every launch: these are its values.
TEST(LaunchArrivalSceneTest, TheSeedGivesTheSameGrainsFragmentsAndSparksAtEveryLaunch) {
    auto scene = supernovaScene(false);
    // The second grain is used because the first has u = 0. Here u = 1 / 220 gives 0.72 * 0.0102 +
    // 0.22 = 0.2273; the fields after it depend on the generator, where one more or one fewer draw
    // shifts what follows.
    const auto& grain = scene.grains()[1];
    EXPECT_FLOAT_EQ(grain.eccentricity, 0.227349758f);
    EXPECT_FLOAT_EQ(grain.periapsis, 0.82197392f);
    EXPECT_FLOAT_EQ(grain.radius, 1.03764653f);
    EXPECT_FALSE(grain.cool);
    EXPECT_FLOAT_EQ(grain.phase, 1.36160433f);
    EXPECT_FLOAT_EQ(grain.periodScale, 0.994154036f);
    const auto& fragment = scene.shell()[1];
    EXPECT_FLOAT_EQ(fragment.eccentricity, 0.990005136f);
    EXPECT_FLOAT_EQ(fragment.periapsis, 3.23942685f);
    EXPECT_FLOAT_EQ(fragment.reach, 0.89923656f);
    EXPECT_FLOAT_EQ(fragment.radius, 0.908369422f);
    EXPECT_FALSE(fragment.cool);
    EXPECT_FLOAT_EQ(fragment.phase, 0.0978340209f);
    EXPECT_FLOAT_EQ(fragment.periodScale, 0.998413324f);

    // Half a second of flight. The first spark was born at 47 / 60 = 0.7833 s, the first step past
    // the opening, and with a life of 0.507 s it is just still there.
    scene.advance(0.78f + 0.5f);
    EXPECT_EQ(scene.sparks().size(), 109u);
    EXPECT_EQ(scene.trace().size(), 21u);
    const auto& spark = scene.sparks()[0];
    EXPECT_NEAR(spark.origin[0], 713.453491f, 1e-3f);
    EXPECT_NEAR(spark.origin[1], 449.126434f, 1e-3f);
    EXPECT_NEAR(spark.velocity[0], -18.3053474f, 1e-4f);
    EXPECT_NEAR(spark.velocity[1], 31.7706051f, 1e-4f);
    EXPECT_NEAR(spark.born, 0.783333242f, 1e-6f);
    EXPECT_FLOAT_EQ(spark.life, 0.506556392f);
    EXPECT_FLOAT_EQ(spark.radius, 0.824989974f);
    EXPECT_TRUE(spark.cool);
    EXPECT_FLOAT_EQ(spark.phase, 2.29947257f);
}

TEST(LaunchArrivalSceneTest, ASlowMoteLeavesATraceEntryOnceItIsOnePointFourUnitsOn) {
    // A gentle push and no pull: 0.28 units a step.
    LaunchArrivalFlight::Tuning slow = LaunchArrivalFlight::arc;
    slow.impulse = 0.03f;
    slow.pull = 0;
    slow.drag = 0;
    LaunchArrivalScene scene(false, LaunchArrivalPalette::light, LaunchArrivalOpening::galaxy, slow, 900, 900,
                             {850, 850}, 1);
    scene.advance(0.62f + 0.3f);
    // With fewer than two entries the loop below would check nothing and pass.
    ASSERT_GE(scene.trace().size(), 3u);
    for (std::size_t i = 1; i < scene.trace().size(); ++i) {
        const auto& a = scene.trace()[i - 1].position;
        const auto& b = scene.trace()[i].position;
        const float gap = std::hypot(a[0] - b[0], a[1] - b[1]);
        EXPECT_GT(gap, 1.4f) << i;
        // Five steps of 0.28 come to 1.40, which is not beyond the spacing, and the sixth makes
        // 1.68, just under this bound.
        EXPECT_LT(gap, 1.69f) << i << ": more than one step past the spacing";
    }
}

TEST(LaunchArrivalSceneTest, ReducedMotionDrawsNoParticlesAndLeavesTheGeneratorUntouched) {
    const auto scene = supernovaScene(true);
    EXPECT_TRUE(scene.grains().empty());
    EXPECT_TRUE(scene.shell().empty());
    // The state still equals the seed, which shows that no number was drawn and not merely that
    // the lists were emptied.
    EXPECT_EQ(scene.random().state, LaunchArrivalScene::seed);
    EXPECT_TRUE(scene.reducedMotion());
}

TEST(LaunchArrivalSceneTest, PalettesDifferOnlyInTheBloom) {
    // Comparing addresses shows that forOrbStyle hands out the shared palettes themselves and not
    // copies.
    EXPECT_EQ(&LaunchArrivalPalette::forOrbStyle(AppOrbStyle::water), &LaunchArrivalPalette::water);
    EXPECT_EQ(&LaunchArrivalPalette::forOrbStyle(AppOrbStyle::light), &LaunchArrivalPalette::light);
    auto water = LaunchArrivalPalette::water;
    EXPECT_NE(water, LaunchArrivalPalette::light);
    EXPECT_EQ(water.bloomCore, (LaunchArrivalPalette::Colour{0.78f, 0.84f, 1.0f, 0.58f}));
    // Once the two bloom colours are overwritten the palettes must be equal as a whole, which
    // covers the remaining fields without naming them.
    water.bloomHalo = LaunchArrivalPalette::light.bloomHalo;
    water.bloomCore = LaunchArrivalPalette::light.bloomCore;
    EXPECT_EQ(water, LaunchArrivalPalette::light);
}

TEST(LaunchArrivalSceneTest, KeplerSolvesTheMeanAnomaly) {
    struct Case {
        float m;
        float e;
    } cases[] = {{0.3f, 0.2f}, {2.5f, 0.7f}, {-1.2f, 0.9f}, {3.1f, 0.94f}};
    for (const auto& c : cases) {
        const auto solved = LaunchArrivalGalaxy::solveKepler(c.m, c.e);
        // Kepler's equation is M = E - e sin E, so the solution is put back into it and compared
        // with the M it came from.
        EXPECT_NEAR(solved.eccentricAnomaly - c.e * std::sin(solved.eccentricAnomaly), c.m, 2e-4) << c.m;
        EXPECT_FLOAT_EQ(solved.denominator, std::max(1 - c.e * std::cos(solved.eccentricAnomaly), 0.0001f));
    }
    EXPECT_FLOAT_EQ(LaunchArrivalGalaxy::solveKepler(0, 0).eccentricAnomaly, 0);
    // At M = 0 and e = 1 the denominator 1 - cos 0 would be 0; the floor of 0.0001 keeps a
    // division by it finite.
    EXPECT_FLOAT_EQ(LaunchArrivalGalaxy::solveKepler(0, 1).denominator, 0.0001f);
}

} // namespace
} // namespace marlet
