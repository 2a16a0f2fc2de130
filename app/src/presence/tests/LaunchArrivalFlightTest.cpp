/*
 * Tests the flight of a mark to its target: the angle and speed it sets off with, its steps until
 * it lands, and the preflight that looks ahead along the path. In these coordinates y grows
 * downwards within bounds of 1440 by 900. A flight is copied like a plain value, which the tests
 * use to compare two states of it.
 */
#include "presence/LaunchArrivalFlight.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Flight = LaunchArrivalFlight;
using Vector = Flight::Vector;
constexpr Flight::Bounds screen{1440, 900};

TEST(LaunchArrivalFlightTest, PresetsAndTheBowAngle) {
    const auto& presets = Flight::presets();
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_FLOAT_EQ(presets.at("arc").impulse, 1.7f);
    EXPECT_FLOAT_EQ(presets.at("straight").drag, 3.9f);
    EXPECT_FLOAT_EQ(presets.at("wide").angleRange.upper, 1.45f);
    EXPECT_FLOAT_EQ(presets.at("wide").captureOmega, 13);

    const Flight::Tuning& arc = Flight::arc;
    // 0.13 × 1.15 / 0.265 is about 0.564, between the bounds of 0.35 and 1.25, so this is the
    // unclamped angle. A longer way gives a smaller angle, hence the lower bound at 10000 and the
    // upper one at 100.
    EXPECT_NEAR(arc.bowAngle(900, 900), 0.13f * 1.15f / 0.265f, 1e-6) << "inside the range";
    EXPECT_FLOAT_EQ(arc.bowAngle(10000, 900), 0.35f) << "raised to the lower bound";
    EXPECT_FLOAT_EQ(arc.bowAngle(100, 900), 1.25f) << "lowered to the upper bound";
    EXPECT_FLOAT_EQ(arc.bowAngle(1, 900), 0.35f) << "no reference length";
    for (float height : {10.0f, 900.0f, 1e9f}) {
        EXPECT_LE(Flight::straight.bowAngle(2, height), 0.45f);
    }
}

TEST(LaunchArrivalFlightTest, AFlightOntoItsTargetStartsAtRestAndAZeroStepChangesNothing) {
    Flight flight({300, 300}, {300, 300}, Flight::arc, screen);
    // Without a distance there is no direction to set off in, and the velocity has to be a plain
    // zero and not a NaN.
    EXPECT_EQ(flight.velocity(), (Vector{0, 0}));
    EXPECT_TRUE(flight.arrived());

    Flight moving({100, 400}, {1300, 20}, Flight::arc, screen);
    const Flight before = moving;
    moving.step(0);
    EXPECT_EQ(moving.position(), before.position());
    EXPECT_EQ(moving.velocity(), before.velocity());
}

TEST(LaunchArrivalFlightTest, TheBowTurnsAwayFromTheNearerEdge) {
    Flight nearTop({100, 150}, {1300, 150}, Flight::wide, screen);
    EXPECT_GT(nearTop.velocity().y, 0) << "down, into the screen";
    Flight nearBottom({100, 750}, {1300, 750}, Flight::wide, screen);
    EXPECT_LT(nearBottom.velocity().y, 0);
    // The launch speed is the distance, 1300 - 100 = 1200, times the impulse. The bow turns the
    // velocity but keeps its length.
    const float speed = 1200 * Flight::wide.impulse;
    EXPECT_NEAR(nearTop.velocity().length(), speed, speed * 1e-5);
}

TEST(LaunchArrivalFlightTest, EveryPresetLandsOnItsTarget) {
    for (const auto& [name, tuning] : Flight::presets()) {
        Flight flight({200, 700}, {1380, 12}, tuning, screen);
        EXPECT_FALSE(flight.arrived());
        int frames = 0;
        // The limit of 600 frames, 10 s, makes a flight that never lands fail the test instead of
        // hanging it.
        while (!flight.arrived() && frames < 600) {
            flight.step(1.0f / 60);
            ++frames;
        }
        EXPECT_TRUE(flight.arrived()) << name;
        EXPECT_LT(frames, 180) << name << " takes under 3 s";
        EXPECT_LT((flight.position() - Vector{1380, 12}).length(), 6) << name;
    }
}

TEST(LaunchArrivalFlightTest, ThePreflightStopsAtItsLimitWhenTheMarkNeverSettles) {
    // No drag and no capture spring: the mark swings through the target and never slows enough.
    const Flight::Tuning swing{1, 50, 0, 0, {0.3f, 0.3f}, 0, 13};
    Flight flight({100, 450}, {1300, 450}, swing, screen);
    const Flight::Clearance clearance = flight.preflight(screen);
    // Taken after the preflight, the copy starts at the beginning only if the preflight left the
    // flight itself unmoved. The 480 steps of 1 / 240 s make up the 2 s limit.
    Flight copy = flight;
    for (int i = 0; i < 480; ++i) {
        copy.step(Flight::preflightStep);
    }
    EXPECT_FALSE(copy.arrived());
    EXPECT_FLOAT_EQ(clearance.vertical, std::min(copy.position().y, screen.height - copy.position().y))
        << "the last clearance is that of the 2 s position";
    EXPECT_LE(clearance.smallest, clearance.vertical);
}

} // namespace
} // namespace marlet
