/*
 * Checks the geometry of outlines without drawing a pixel: tests build a path directly or through
 * a shape, then ask which points it contains, what bounds it has, and which elements or polylines
 * it is made of. Tests share no state, so each can run alone and in any order. Curved outlines are
 * checked at chosen points or within a tolerance, while equality is left to paths and shapes that
 * must match exactly. Two small vector helpers serve the check that corners turn smoothly.
 */
#include "platform/ui/Path.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/tests/Printers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace marlet::platform::ui {
namespace {

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

// The sine of the angle between two directions.
double kink(Point a, Point b) {
    // The cross product over both lengths: 0 for parallel directions, 1 or -1 for a right angle.
    // Opposite directions give 0 too, and a direction of no length gives NaN, so callers must
    // leave those out.
    return (a.x * b.y - a.y * b.x) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y));
}

TEST(PathTest, InsideIsByTheWindingOfTheOutline) {
    struct Case {
        Point point;
        bool inside;
    };
    Path square;
    square.addRect({{0, 0}, {100, 100}});
    Path reversed;
    reversed.addLines({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    reversed.closeSubpath();
    for (const Path& path : {square, reversed}) {
        // Four of the points lie beyond one side each, level with the square's middle, so a
        // crossing counted on the wrong side of a point shows up.
        for (const Case& c : {Case{{50, 50}, true}, Case{{1, 99}, true}, Case{{50, 150}, false},
                              Case{{50, -50}, false}, Case{{150, 50}, false}, Case{{-50, 50}, false}}) {
            EXPECT_EQ(path.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
        }
    }
    // A hole drawn the other way round is outside; one drawn the same way is not.
    Path framed = square;
    // At (50, 50) the two outlines wind +1 and -1, which sum to 0: outside. At (10, 50) only the
    // outer one counts.
    framed.addLines({{25, 25}, {25, 75}, {75, 75}, {75, 25}});
    framed.closeSubpath();
    EXPECT_FALSE(framed.contains({50, 50}));
    EXPECT_TRUE(framed.contains({10, 50}));
    Path doubled = square;
    // Here the windings add up to 2, still not 0, so the middle stays inside; an even-odd rule
    // would make it a hole.
    doubled.addRect({{25, 25}, {50, 50}});
    EXPECT_TRUE(doubled.contains({50, 50}));
}

TEST(PathTest, RoundedShapesCutTheirCornersAndKeepTheirEdges) {
    struct Case {
        Shape shape;
        Point point;
        bool inside;
    };
    const Rect rect{{0, 0}, {100, 60}};
    // With radius 10 the corner's centre is (10, 10), and (1, 1) lies 12.7 from it, so it is cut
    // off. In the capsule (8, 8) lies 31.1 from (30, 30), just past the radius of 30.
    for (const Case& c : std::vector<Case>{
             {Shape::roundedRectangle(10), {1, 1}, false},
             {Shape::roundedRectangle(10), {99, 59}, false},
             {Shape::roundedRectangle(10), {99, 45}, true},
             {Shape::roundedRectangle(10), {55, 59}, true},
             {Shape::roundedRectangle(10), {1, 15}, true},
             {Shape::roundedRectangle(10, CornerStyle::continuous), {99, 45}, true},
             {Shape::roundedRectangle(10, CornerStyle::continuous), {98, 58}, false},
             {Shape::capsule(), {50, 1}, true},
             {Shape::capsule(), {8, 8}, false}, // the ends are half circles of radius 30
             {Shape::capsule(), {99, 30}, true},
         }) {
        EXPECT_EQ(c.shape.path(rect).contains(c.point), c.inside)
            << c.shape.describe() << " " << c.point.x << "," << c.point.y;
    }
    Rect bounds = Shape::roundedRectangle(10).path(rect).boundingRect();
    EXPECT_NEAR(bounds.minX(), 0, 1e-9);
    EXPECT_NEAR(bounds.minY(), 0, 1e-9);
    EXPECT_NEAR(bounds.maxX(), 100, 1e-9);
    EXPECT_NEAR(bounds.maxY(), 60, 1e-9);
}

// A rounded rectangle squeezed flat, as a frame of no height leaves it, has no room for a corner: it
// is its plain outline, with no point off the rectangle.
TEST(PathTest, ARoundedRectangleWithNoRoomForACornerIsItsRectangle) {
    for (const Rect& rect : {Rect{{10, 20}, {100, 0}}, Rect{{10, 20}, {0, 60}}}) {
        for (CornerStyle style : {CornerStyle::circular, CornerStyle::continuous}) {
            Path path = Shape::roundedRectangle(10, style).path(rect);
            Rect bounds = path.boundingRect();
            EXPECT_NEAR(bounds.minX(), rect.minX(), 1e-9);
            EXPECT_NEAR(bounds.minY(), rect.minY(), 1e-9);
            EXPECT_NEAR(bounds.maxX(), rect.maxX(), 1e-9);
            EXPECT_NEAR(bounds.maxY(), rect.maxY(), 1e-9);
            // The bounds above allow for rounding; these comparisons are exact, and a NaN
            // coordinate fails them as well.
            for (const auto& line : path.polylines()) {
                for (Point p : line) {
                    EXPECT_TRUE(p.x >= rect.minX() && p.x <= rect.maxX() && p.y >= rect.minY() &&
                                p.y <= rect.maxY())
                        << p.x << "," << p.y;
                }
            }
        }
    }
}

// A rounded rectangle is a closed outline of its own: what is added after it starts afresh.
TEST(PathTest, ARoundedRectangleIsAClosedSubpath) {
    Path path;
    path.addRoundedRect({{0, 0}, {100, 60}}, 10, CornerStyle::continuous);
    path.addArc({200, 30}, 20, 0, std::numbers::pi, true);
    // Had the rectangle been left open, the arc would have been joined to it in a single polyline.
    // The last element being a curve shows that the arc itself is not closed.
    EXPECT_EQ(path.polylines().size(), 2u);
    EXPECT_EQ(path.elements().back().verb, Path::Verb::cubic);
}

// The continuous corner leaves the straight edge and joins its arc without a kink.
TEST(PathTest, ContinuousCornersTurnWithoutAKink) {
    Path path;
    path.addRoundedRect({{0, 0}, {100, 100}}, 20, CornerStyle::continuous);
    struct Segment {
        Point in, out; // the directions it starts and ends in
        bool curved;
    };
    std::vector<Segment> segments;
    Point at = path.elements().front().points[0];
    for (const Path::Element& e : path.elements()) {
        // A line of no length has no direction and would make the kink NaN, so it is passed over.
        if (e.verb == Path::Verb::line && std::hypot(e.points[0].x - at.x, e.points[0].y - at.y) > 1e-9) {
            segments.push_back({minus(e.points[0], at), minus(e.points[0], at), false});
            at = e.points[0];
        } else if (e.verb == Path::Verb::cubic) {
            // A cubic sets out towards its first control point and arrives from its second, so
            // those give its end directions.
            segments.push_back({minus(e.points[0], at), minus(e.points[2], e.points[1]), true});
            at = e.points[2];
        }
    }
    int joins = 0;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        // Two straight neighbours are not compared.
        if (segments[i - 1].curved || segments[i].curved) {
            EXPECT_NEAR(kink(segments[i - 1].out, segments[i].in), 0, 1e-9) << "join " << i;
            ++joins;
        }
    }
    // Also keeps the test from passing with no curve found. The last segment is never compared
    // with the first, hence 15 rather than 16.
    EXPECT_GE(joins, 15); // four of them at each corner but where the outline closes
}

TEST(PathTest, ArcsStayOnTheirCircle) {
    for (double sweep : {std::numbers::pi / 3, std::numbers::pi, 2 * std::numbers::pi}) {
        Path arc;
        arc.addArc({50, 50}, 40, 0.25, 0.25 + sweep, true);
        for (const auto& line : arc.polylines(0.01)) {
            for (Point p : line) {
                EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 40, 0.05) << sweep;
            }
        }
    }
}

TEST(PathTest, ATrimmedOutlineIsThePartBetweenItsFractionsOfTheLength) {
    Path line;
    line.addLines({{0, 0}, {100, 0}, {100, 100}});
    // The outline is 200 long, so the part runs from 50 to 150 along it: from (50, 0), round the
    // bend, to 50 down the second leg.
    Path middle = line.trimmed(0.25, 0.75);
    ASSERT_EQ(middle.polylines().size(), 1u);
    std::vector<Point> points = middle.polylines().front();
    EXPECT_EQ(points.front(), (Point{50, 0}));
    EXPECT_EQ(points.back(), (Point{100, 50}));
    EXPECT_TRUE(line.trimmed(0.6, 0.4).isEmpty());
}

TEST(PathTest, ShapesAreEqualOnlyWhenEveryParameterIs) {
    EXPECT_EQ(Shape::roundedRectangle(8), Shape::roundedRectangle(8));
    EXPECT_NE(Shape::rectangle(), Shape::circle());
    EXPECT_NE(Shape::roundedRectangle(8), Shape::roundedRectangle(9));
    EXPECT_NE(Shape::roundedRectangle(8), Shape::roundedRectangle(8, CornerStyle::continuous));
    EXPECT_NE(Shape::capsule(), Shape::capsule().inset(2));
}

TEST(PathTest, AReversedOutlineCutsAHoleAndKeepsItsPoints) {
    Path card;
    card.addRoundedRect({{0, 0}, {100, 60}}, 16, CornerStyle::continuous);
    Path lower;
    lower.addRoundedRect({{0, 2}, {100, 60}}, 16, CornerStyle::continuous);
    Path band = card;
    // Where both outlines overlap the windings cancel, leaving the card's top strip: (50, 1) is
    // above the lower outline, (50, 3) is within both.
    band.addPath(lower.reversed());
    EXPECT_TRUE(band.contains({50, 1})) << "the band along the top edge";
    EXPECT_FALSE(band.contains({50, 3}));
    EXPECT_FALSE(band.contains({50, 30}));
    EXPECT_EQ(lower.reversed().reversed(), lower);
    EXPECT_EQ(lower.reversed().boundingRect(), lower.boundingRect());
}

TEST(PathTest, EachCornerTakesItsOwnRadius) {
    Path bubble;
    bubble.addRoundedRect({{0, 0}, {100, 60}}, CornerRadii{12, 12, 12, 4}, CornerStyle::continuous);
    EXPECT_FALSE(bubble.contains({2, 2}));
    EXPECT_FALSE(bubble.contains({98, 58}));
    // With a radius of 12 this point would be cut off like the other two corners' points, so it
    // tells which corner the fourth radius goes to.
    EXPECT_TRUE(bubble.contains({1.5, 58.5})) << "the small corner at the bottom left";
    Path even;
    even.addRoundedRect({{0, 0}, {100, 60}}, CornerRadii{8, 8, 8, 8}, CornerStyle::continuous);
    Path same;
    same.addRoundedRect({{0, 0}, {100, 60}}, 8, CornerStyle::continuous);
    EXPECT_EQ(even, same);
}

} // namespace
} // namespace marlet::platform::ui
