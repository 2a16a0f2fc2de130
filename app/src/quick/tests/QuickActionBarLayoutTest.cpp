/*
 * Checks the numbers that place the quick action bar: button widths, the frames inside the bar,
 * where its bead sits beside a selection and to which side of the bead the bar opens. The fixture
 * puts fixed widths in the width cache first, so the expected frames do not depend on measured
 * titles. Y grows upward, so below means a smaller y. Several limits are tried at the last value
 * that fits and one point past it.
 */
#include "quick/QuickActionBarLayout.hpp"

#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;
using A = QuickActionID;

Rect barRect(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

class QuickActionBarLayoutTest : public testing::AppTest {
protected:
    void SetUp() override {
        auto& cache = QuickActionBarMetrics::widthCache();
        cache[A::improve] = 80;
        cache[A::translate] = 90;
        cache[A::shorter] = 100;
    }
    const std::vector<A> three{A::improve, A::translate, A::shorter, A::more};
};

TEST_F(QuickActionBarLayoutTest, ExtraRoomGoesToEveryButtonButMoreOnEitherSide) {
    EXPECT_EQ(QuickActionBarMetrics::barWidth(three), 398);
    struct Case {
        bool beadOnLeft;
        QuickActionBarLayout expected;
    };
    // The natural widths, 80 + 90 + 100 + 38 = 308, with three gaps of 2 and 54 around them make
    // 368. The bar is 398 wide, so 30 is left over: 10 for each button except more. The two
    // layouts are not mirror images: the thin line has 5 before it and 4 after it, from left to
    // right, in both.
    const Case cases[] = {
        {true,
         {barRect(6, 6, 32, 32),
          barRect(43, 11, 1, 22),
          {barRect(48, 6, 90, 32), barRect(140, 6, 100, 32), barRect(242, 6, 110, 32),
           barRect(354, 6, 38, 32)}}},
        {false,
         {barRect(360, 6, 32, 32),
          barRect(355, 11, 1, 22),
          {barRect(6, 6, 90, 32), barRect(98, 6, 100, 32), barRect(200, 6, 110, 32),
           barRect(312, 6, 38, 32)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickActionBarLayout::make(three, c.beadOnLeft, {398, 44}), c.expected) << c.beadOnLeft;
    }
}

TEST_F(QuickActionBarLayoutTest, MoreAloneKeepsItsWidthAndNarrowBoundsScaleEveryButton) {
    const std::vector<A> moreAlone{A::more};
    // By its content this bar would need 38 + 54 = 92, so 398 is the least width a bar gets.
    EXPECT_EQ(QuickActionBarMetrics::barWidth(moreAlone), 398);
    auto alone = QuickActionBarLayout::make(moreAlone, true, {398, 44});
    ASSERT_EQ(alone.actionFrames.size(), 1u);
    EXPECT_EQ(alone.actionFrames[0], barRect(48, 6, 38, 32));

    // Run 48…194 less three gaps: 140 of the natural 308.
    auto narrow = QuickActionBarLayout::make(three, true, {200, 44});
    // more shrinks with the rest here, though it takes no share of extra room. The gaps stay at 2.
    const double scale = 140.0 / 308.0;
    const double natural[] = {80, 90, 100, 38};
    double x = 48;
    ASSERT_EQ(narrow.actionFrames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(narrow.actionFrames[i].size.width, natural[i] * scale) << i;
        EXPECT_DOUBLE_EQ(narrow.actionFrames[i].minX(), x) << i;
        x += natural[i] * scale + 2;
    }
    EXPECT_TRUE(QuickActionBarLayout::make({}, true, {398, 44}).actionFrames.empty());
}

TEST_F(QuickActionBarLayoutTest, WidthsAreMeasuredOnceAndWideListsGrowTheBar) {
    auto& cache = QuickActionBarMetrics::widthCache();
    // A width already in the cache would be returned as it is, so it has to go before measuring.
    cache.erase(A::summarize);
    const double measured = QuickActionBarMetrics::buttonWidth(A::summarize);
    EXPECT_GT(measured, 39);
    EXPECT_EQ(measured, std::ceil(measured));
    ASSERT_TRUE(cache.contains(A::summarize));
    cache[A::summarize] = 500;
    EXPECT_EQ(QuickActionBarMetrics::buttonWidth(A::summarize), 500) << "the cached width holds";
    EXPECT_EQ(QuickActionBarMetrics::buttonWidth(A::more), 38);
    const std::vector<A> wide{A::summarize, A::improve};
    // 54 is the 48 before the first button and the 6 after the last. The sum, 636, is over the
    // least width and is used as it is.
    EXPECT_EQ(QuickActionBarMetrics::barWidth(wide), 500 + 80 + 2 + 54);
}

TEST_F(QuickActionBarLayoutTest, BeadCentreFollowsTheAnchorAndTheBounds) {
    const Rect visible = barRect(0, 0, 1440, 875);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Point anchor;
        std::optional<Rect> bounds;
        Point expected;
        const char* why;
    };
    // Without bounds the centre lies 27.5 from the anchor each way: 500 - 27.5 = 472.5. It must
    // stay 25.5 inside the visible edges, so an anchor at 53 still fits below (25.5) and one at 52
    // does not (24.5). With bounds, the height is measured from the selection's edge, 33.5 away:
    // 480 - 33.5 = 446.5 below, 500 + 33.5 = 533.5 above. The sideways place still comes from the
    // anchor.
    const Case cases[] = {
        {{700, 500}, std::nullopt, {727.5, 472.5}, "below and right of the anchor"},
        {{700, 52}, std::nullopt, {727.5, 79.5}, "too near the bottom: above"},
        {{700, 53}, std::nullopt, {727.5, 25.5}, "exactly fits below"},
        {{1388, 500}, std::nullopt, {1360.5, 472.5}, "too near the right edge: left"},
        {{1387, 500}, std::nullopt, {1414.5, 472.5}, "exactly fits right"},
        {{700, 480}, barRect(600, 480, 100, 20), {727.5, 446.5}, "anchor nearer the bottom: below"},
        {{700, 490}, barRect(600, 480, 100, 20), {727.5, 446.5}, "as near both edges: below"},
        {{700, 491}, barRect(600, 480, 100, 20), {727.5, 533.5}, "anchor nearer the top: above"},
        {{700, 40}, barRect(600, 40, 100, 20), {727.5, 93.5}, "no room below: above"},
        {{700, 860}, barRect(600, 840, 100, 20), {727.5, 806.5}, "nearer the top without room: below"},
        {{700, 500}, barRect(600, 20, 100, 840), {727.5, 25.5}, "room nowhere: below, clamped"},
        {{700, 500}, barRect(600, 480, inf, 20), {727.5, 472.5}, "infinite bounds count as none"},
        {{700, 500}, barRect(600, 480, 0, 20), {727.5, 472.5}, "empty bounds count as none"},
        {{-50, 500}, std::nullopt, {25.5, 472.5}, "clamped inside on the left"},
    };
    for (const auto& c : cases) {
        QuickActionSelection selection;
        selection.anchor = c.anchor;
        selection.selectionBounds = c.bounds;
        EXPECT_EQ(QuickActionPanelController::beadCenter(selection, visible), c.expected) << c.why;
    }
}

TEST_F(QuickActionBarLayoutTest, BeadSideIsWhereTheBarFitsElseWhereTheRoomIs) {
    struct Case {
        double x;
        Rect visible;
        bool left;
    };
    // The bead's centre lies 22 inside its end of the bar. With the bead on the left, a bar of 398
    // ends at x + 376: 1056 gives 1432, and 1057 gives 1433, one too many, which turns the bar
    // over. With the bead on the right, the bar starts at x - 376.
    const Case cases[] = {
        {1340, barRect(0, 0, 1440, 875), false},
        {1056, barRect(0, 0, 1440, 875), true}, // ends exactly 8 pt inside
        {1057, barRect(0, 0, 1440, 875), false},
        {200, barRect(0, 0, 500, 875), true},  // fits neither side, more room to the right
        {300, barRect(0, 0, 500, 875), false}, // fits neither side, more room to the left
        {250, barRect(0, 0, 500, 875), true},  // equal room: left
        {385, barRect(0, 0, 500, 875), false}, // starts at 9
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickActionPanelController::prefersBeadOnLeft(c.x, 398, c.visible), c.left) << c.x;
    }
}

TEST_F(QuickActionBarLayoutTest, ScreenContainingAnswersNoneOffEveryScreen) {
    const auto screens = desktop.screens().screens();
    ASSERT_FALSE(screens.empty());
    const Rect frame = screens.front().frame;
    EXPECT_EQ(QuickActionPanelController::screenContaining({frame.minX() + 1, frame.minY() + 1})->displayID,
              screens.front().displayID);
    // A point off the screens gives no screen, not the nearest one, so a caller has to handle an
    // empty result.
    EXPECT_FALSE(QuickActionPanelController::screenContaining({frame.maxX() + 5000, frame.maxY() + 5000}));
}

} // namespace
} // namespace marlet
