/*
 * Checks the outline of a panel that unfolds from a small band, and the easing curve used for such
 * motion. Progress goes through two phases: the band first widens to the full frame at a constant
 * height, then grows to the full height. The tests read the finished path back through its
 * bounding box and its quadratic corners. Further cases cover the anchors, upward panels and sizes
 * that don't fit the frame.
 */
#include "quick/UnfoldShape.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::ui::Path;
using platform::ui::Point;
using platform::ui::Rect;
using Verb = Path::Verb;

// Spans 10 to 410 across and 20 to 320 down; the expected numbers below follow from these edges.
const Rect frame{{10, 20}, {400, 300}};

// The band starts 120 wide and 40 high.
UnfoldShape shapeAt(double t, UnfoldHorizontalAnchor anchor = UnfoldHorizontalAnchor::center,
                    bool upward = false) {
    return UnfoldShape{t, 40, 30, 120, upward, anchor};
}

// The rounded corners: each a quadratic curve, its control point and its end.
std::vector<std::pair<Point, Point>> corners(const Path& path) {
    std::vector<std::pair<Point, Point>> found;
    for (const auto& element : path.elements()) {
        if (element.verb == Verb::quad) {
            // A quadratic element holds the control point first and the end point second.
            found.emplace_back(element.points[0], element.points[1]);
        }
    }
    return found;
}

TEST(UnfoldShapeTest, TheBandWidensFirstThenTheCardGrowsToTheFrame) {
    struct Case {
        double t;
        Rect bounds;
        double radius;
    };
    // A centred band starts at 10 + (400 - 120) / 2 = 150. The radius has grown from 10 to 14 by
    // the end of the width phase and stays there. Progress beyond 1 draws the same shape as 1.
    for (const auto& c : std::vector<Case>{
             {0, {{150, 20}, {120, 40}}, 10},
             {UnfoldShape::widthPhaseEnd, {{10, 20}, {400, 40}}, 14},
             {1, frame, 14},
             {2, frame, 14},
         }) {
        const Path path = shapeAt(c.t).path(frame);
        EXPECT_EQ(path.boundingRect(), c.bounds) << c.t;
        const auto rounded = corners(path);
        ASSERT_EQ(rounded.size(), 2u) << "only the bottom corners are rounded";
        const double bottom = c.bounds.maxY();
        // The path reaches the right corner first, going down the right side and ending on the
        // bottom edge, then the left one, ending a radius up the left side.
        EXPECT_EQ(rounded[0],
                  (std::pair{Point{c.bounds.maxX(), bottom}, Point{c.bounds.maxX() - c.radius, bottom}}))
            << c.t;
        EXPECT_EQ(rounded[1],
                  (std::pair{Point{c.bounds.minX(), bottom}, Point{c.bounds.minX(), bottom - c.radius}}))
            << c.t;
    }
    // One sample from inside each phase: at 0.2 only the width is on its way, and at 0.7 the width
    // is complete and only the height still grows.
    const Rect between = shapeAt(0.2).path(frame).boundingRect();
    EXPECT_GT(between.size.width, 120);
    EXPECT_LT(between.size.width, 400);
    EXPECT_EQ(between.size.height, 40);
    const Rect later = shapeAt(0.7).path(frame).boundingRect();
    EXPECT_EQ(later.size.width, 400);
    EXPECT_GT(later.size.height, 40);
    EXPECT_LT(later.size.height, 300);
}

TEST(UnfoldShapeTest, AnchorsPlaceTheBandAndAnUpwardPanelRoundsEveryCorner) {
    EXPECT_EQ(shapeAt(0, UnfoldHorizontalAnchor::left).path(frame).boundingRect(),
              (Rect{{10, 20}, {120, 40}}));
    // The band's right edge meets the frame's at 410, so it starts at 410 - 120 = 290.
    EXPECT_EQ(shapeAt(0, UnfoldHorizontalAnchor::right).path(frame).boundingRect(),
              (Rect{{290, 20}, {120, 40}}));
    const Path upward = shapeAt(0, UnfoldHorizontalAnchor::center, true).path(frame);
    // An upward band sits on the bottom edge of the frame: 320 - 40 = 280.
    EXPECT_EQ(upward.boundingRect(), (Rect{{150, 280}, {120, 40}}));
    const auto rounded = corners(upward);
    ASSERT_EQ(rounded.size(), 4u);
    // The top right corner now comes first and the top left one last, each with the starting
    // radius of 10.
    EXPECT_EQ(rounded[0], (std::pair{Point{270, 280}, Point{270, 290}}));
    EXPECT_EQ(rounded[3], (std::pair{Point{150, 280}, Point{160, 280}}));
}

TEST(UnfoldShapeTest, TheBandAndTheRadiusStayWithinTheFrame) {
    struct Case {
        UnfoldShape shape;
        Rect bounds;
        double radius;
    };
    // At 12 high the frame leaves room for a radius of no more than half of that, 6.
    const Rect small{{0, 0}, {100, 12}};
    for (const auto& c : std::vector<Case>{
             {{0, 30, 0, 500, false, UnfoldHorizontalAnchor::left}, {{0, 0}, {100, 12}}, 6},
             {{1, 4, 8, 50, false, UnfoldHorizontalAnchor::left}, {{0, 0}, {100, 12}}, 6},
         }) {
        const Path path = c.shape.path(small);
        EXPECT_EQ(path.boundingRect(), c.bounds);
        const auto rounded = corners(path);
        ASSERT_FALSE(rounded.empty());
        EXPECT_EQ(rounded[0].second, (Point{c.bounds.maxX() - c.radius, c.bounds.maxY()}));
    }
    // A negative entry width counts as none.
    EXPECT_EQ((UnfoldShape{0.2, 8, 0, -5}.path(small)), (UnfoldShape{0.2, 8, 0, 0}.path(small)));
    // Shows that the entry width does matter at this progress; without it the equality above would
    // prove little.
    EXPECT_NE((UnfoldShape{0.2, 8, 0, 5}.path(small)), (UnfoldShape{0.2, 8, 0, 0}.path(small)));
}

TEST(UnfoldShapeTest, TheEasingIsExactAtItsEndsAndRisesBetween) {
    for (const auto& [x1, y1, x2] : {std::tuple{0.32, 0.05, 0.2}, std::tuple{0.25, 0.55, 0.3}}) {
        // Exact comparison is intended at both ends, and input outside 0 to 1 is held to the
        // nearer end.
        EXPECT_EQ(unfoldEase(x1, y1, x2, 0), 0.0);
        EXPECT_EQ(unfoldEase(x1, y1, x2, -0.5), 0.0);
        EXPECT_EQ(unfoldEase(x1, y1, x2, 1), 1.0);
        EXPECT_EQ(unfoldEase(x1, y1, x2, 1.5), 1.0);
        double previous = 0;
        for (int i = 1; i < 100; ++i) {
            const double eased = unfoldEase(x1, y1, x2, i / 100.0);
            // Equal neighbours are allowed, a fall is not, and 1 may not be reached before the
            // end.
            EXPECT_GE(eased, previous) << i;
            EXPECT_LT(eased, 1.0) << i;
            previous = eased;
        }
    }
    EXPECT_EQ(floatingPanelCollectionBehavior, 274u);
}

} // namespace
} // namespace marlet
