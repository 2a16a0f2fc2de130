/*
 * Tables of cases for the geometry that decides whether a pointer leaving a tile is on its way to
 * its flyout. side picks the direction from the gaps between the two rectangles, inTriangle tests
 * a point against the triangle from an apex to the flyout's near edge, and isHeading judges a
 * single move. Coordinates grow upwards. Unusable input, such as not-a-number or infinite values,
 * yields noSide or false.
 */
#include "quick/QuickPanelMenuAim.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;

// Comparisons with not-a-number are false, so such values can slip through range checks that are
// not written with them in mind.
const double aimNan = std::numeric_limits<double>::quiet_NaN();
const double aimInf = std::numeric_limits<double>::infinity();
const Rect aimTile{{0, 0}, {100, 30}};
// A flyout to the right of the aimTile, its near edge at x = 120 from y = -100 to 200.
const QuickPanelMenuAim::Geometry aimToTheRight{aimTile, {{120, -100}, {200, 300}}};

TEST(QuickPanelMenuAimTest, TheSideIsTheAxisOfTheLargerGap) {
    struct Case {
        const char* name;
        Rect source, destination;
        QuickPanelMenuAim::Side expected;
    };
    // In the first case the x gap is 120 - 100 = 20 while the y ranges overlap, hence right.
    // Touching edges have an x gap of 0, which still beats the overlap in y. In the equal case
    // both gaps are 20 - 10 = 10, and the tie goes to the vertical axis.
    for (const auto& c : std::vector<Case>{
             {"right", aimTile, {{120, -100}, {200, 300}}, QuickPanelMenuAim::Side::right},
             {"left", {{200, 0}, {100, 30}}, {{0, -100}, {150, 300}}, QuickPanelMenuAim::Side::left},
             {"up", aimTile, {{0, 50}, {100, 100}}, QuickPanelMenuAim::Side::up},
             {"down", aimTile, {{0, -150}, {100, 100}}, QuickPanelMenuAim::Side::down},
             {"touching edges", aimTile, {{100, -100}, {200, 300}}, QuickPanelMenuAim::Side::right},
             {"equal gaps go vertical",
              {{0, 0}, {10, 10}},
              {{20, 20}, {10, 10}},
              QuickPanelMenuAim::Side::up},
             {"overlap on both axes", aimTile, {{50, 10}, {100, 100}}, QuickPanelMenuAim::Side::noSide},
             {"empty source", {{0, 0}, {0, 30}}, {{120, -100}, {200, 300}}, QuickPanelMenuAim::Side::noSide},
             {"empty destination", aimTile, {{120, -100}, {0, 300}}, QuickPanelMenuAim::Side::noSide},
             {"not-a-number source",
              {{aimNan, 0}, {100, 30}},
              {{120, -100}, {200, 300}},
              QuickPanelMenuAim::Side::noSide},
             {"infinite destination", aimTile, {{120, -100}, {aimInf, 300}}, QuickPanelMenuAim::Side::noSide},
         }) {
        EXPECT_EQ(QuickPanelMenuAim::side({c.source, c.destination}), c.expected) << c.name;
    }
    EXPECT_FALSE(QuickPanelMenuAim::isUsable({{0, 0}, {aimInf, 1}}));
    EXPECT_FALSE(QuickPanelMenuAim::isUsable({{0, 0}, {-1, 1}}));
    // A negative origin is fine; only the size has to be positive and finite.
    EXPECT_TRUE(QuickPanelMenuAim::isUsable({{-5, -5}, {1, 1}}));
}

TEST(QuickPanelMenuAimTest, TheTriangleRunsFromTheApexToTheNearEdge) {
    struct Case {
        const char* name;
        QuickPanelMenuAim::Geometry geometry;
        Point point, apex;
        bool inside;
    };
    // The near edge is the flyout's top, y = -50 from x = 0 to 100, which puts the triangle on the
    // other axis.
    const QuickPanelMenuAim::Geometry below{aimTile, {{0, -150}, {100, 100}}};
    // With the apex at (100, 15) and the near edge at x = 120, the triangle at x = 110 is half as
    // tall as that edge, from y = -42.5 to 107.5: y = 15 is inside and y = 150 is not. An apex on
    // the line of the edge leaves no area, so even a point on the edge itself is outside.
    for (const auto& c : std::vector<Case>{
             {"on the way", aimToTheRight, {110, 15}, {100, 15}, true},
             {"at the near edge", aimToTheRight, {120, 199}, {100, 15}, true},
             {"beside the triangle", aimToTheRight, {110, 150}, {100, 15}, false},
             {"behind the apex", aimToTheRight, {90, 15}, {100, 15}, false},
             {"a flat triangle", aimToTheRight, {120, 250}, {120, 300}, false},
             {"flat even at the edge", aimToTheRight, {120, 0}, {120, 300}, false},
             {"down towards the flyout", below, {50, -20}, {50, 0}, true},
             {"down but aside", below, {150, -20}, {50, 0}, false},
             {"no QuickPanelMenuAim::side", {aimTile, {{50, 10}, {100, 100}}}, {60, 20}, {50, 15}, false},
             {"not-a-number point", aimToTheRight, {aimNan, 15}, {100, 15}, false},
             {"infinite apex", aimToTheRight, {110, 15}, {-aimInf, 15}, false},
         }) {
        EXPECT_EQ(QuickPanelMenuAim::inTriangle(c.geometry, c.point, c.apex), c.inside) << c.name;
    }
}

TEST(QuickPanelMenuAimTest, HeadingNeedsProgressAndADirectionAtTheFlyout) {
    struct Case {
        const char* name;
        Point from, to;
        bool heading;
    };
    // Progress is measured towards the flyout, and about 0.1 point is not enough while 0.11 is.
    // Direction counts as well: the line to (110, 40) carried on to x = 120 arrives at y = 65,
    // within the edge from -100 to 200, but the one to (101, 60) arrives at y = 915.
    for (const auto& c : std::vector<Case>{
             {"straight at it", {100, 15}, {101, 15}, true},
             {"diagonally at it", {100, 15}, {110, 40}, true},
             {"too little progress", {100, 15}, {100.1, 15}, false},
             {"just enough progress", {100, 15}, {100.11, 15}, true},
             {"away from it", {100, 15}, {99, 15}, false},
             {"steeply aside", {100, 15}, {101, 60}, false},
             {"the same point", {100, 15}, {100, 15}, false},
             {"not a number", {100, 15}, {aimNan, 15}, false},
         }) {
        EXPECT_EQ(QuickPanelMenuAim::isHeading(aimToTheRight, c.from, c.to), c.heading) << c.name;
    }
    const QuickPanelMenuAim::Geometry above{aimTile, {{0, 50}, {100, 100}}};
    // The same one-point move is tried both ways on the other sides, so a wrong sign on either
    // axis would fail one of each pair.
    EXPECT_TRUE(QuickPanelMenuAim::isHeading(above, {50, 30}, {50, 31}));
    EXPECT_FALSE(QuickPanelMenuAim::isHeading(above, {50, 31}, {50, 30}));
    const QuickPanelMenuAim::Geometry toTheLeft{{{200, 0}, {100, 30}}, {{0, -100}, {150, 300}}};
    EXPECT_TRUE(QuickPanelMenuAim::isHeading(toTheLeft, {200, 15}, {199, 15}));
    EXPECT_FALSE(QuickPanelMenuAim::isHeading(toTheLeft, {199, 15}, {200, 15}));
}

} // namespace
} // namespace marlet
