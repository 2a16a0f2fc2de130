/*
 * Checks how the panel's lengths are fitted to the visible size of a screen, and how geometry
 * reported by several views is merged. `forVisibleSize` turns a width and height into one factor
 * and returns a layout with its lengths multiplied by it; the derived widths are then computed
 * from that layout. The merge functions work on a value passed in and changed in place, so their
 * result depends on the calls made before.
 */
#include "quick/QuickPanelScreenLayout.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using LayoutKind = QuickPanelState::FlyoutKind;
using platform::Rect;

TEST(QuickPanelScreenLayoutTest, SmallScreensShrinkEveryLengthByOneFactor) {
    struct Case {
        double width, height, scale;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The factor is the smaller of width / 1512 and height / 892, kept between 0.74 and 1. For
    // 1440 x 875 these are 0.952 and 0.981, so the width decides; for 1512 x 800 the height does.
    // 800 x 500 would give 0.529 and is raised to 0.74, and larger screens do not enlarge the
    // panel. A size that is not finite and positive in both directions falls back to 1, even if
    // the other side is small.
    for (const auto& c : std::vector<Case>{{1440, 875, 1440.0 / 1512},
                                           {1512, 800, 800.0 / 892},
                                           {1280, 775, 1280.0 / 1512},
                                           {800, 500, 0.74},
                                           {1512, 892, 1},
                                           {2560, 1400, 1},
                                           {nan, 800, 1},
                                           {1440, inf, 1},
                                           {0, 800, 1},
                                           {-1440, 875, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const auto layout = QuickPanelScreenLayout::forVisibleSize({c.width, c.height});
        EXPECT_DOUBLE_EQ(layout.geometryScale, c.scale);
        EXPECT_DOUBLE_EQ(layout.typographyScale, c.scale);
        EXPECT_DOUBLE_EQ(layout.cardWidth, 380 * c.scale);
        EXPECT_DOUBLE_EQ(layout.outerPadding, 14 * c.scale);
        EXPECT_DOUBLE_EQ(layout.flyoutWidth, 320 * c.scale);
        // The row limit and the two switches do not depend on the factor: a small screen gets
        // smaller content, not less of it.
        EXPECT_EQ(layout.inlineRowLimit, 2);
        EXPECT_FALSE(layout.hidesEmptyHistorySections);
        EXPECT_TRUE(layout.showsSavedTime);
    }
    // Plain numbers, so these two checks do not rest on the divisions used in the table.
    EXPECT_NEAR(QuickPanelScreenLayout::forVisibleSize({1440, 875}).geometryScale, 0.952, 0.0005);
    EXPECT_NEAR(QuickPanelScreenLayout::forVisibleSize({1512, 800}).geometryScale, 0.897, 0.0005);
    // NaN is unequal to itself, so equality with the standard layout also shows that none got into
    // a compared field.
    EXPECT_EQ(QuickPanelScreenLayout::forVisibleSize({nan, nan}), QuickPanelScreenLayout::standard());
}

TEST(QuickPanelScreenLayoutTest, DerivedWidthsFollowTheScale) {
    const auto standard = QuickPanelScreenLayout::standard();
    // The padding is counted on both sides: 380 + 2 * 14 = 408, and 320 + 2 * 14 = 348 for the
    // flyout.
    EXPECT_DOUBLE_EQ(standard.panelWidth(), 408);
    EXPECT_DOUBLE_EQ(standard.flyoutPanelWidth(), 348);
    EXPECT_DOUBLE_EQ(standard.rowHeight(), 31);
    const auto small = QuickPanelScreenLayout::forVisibleSize({800, 500});
    EXPECT_DOUBLE_EQ(small.panelWidth(), 408 * 0.74);
    EXPECT_DOUBLE_EQ(small.scaled(10), 7.4);
    EXPECT_DOUBLE_EQ(small.rowHeight(), 31 * 0.74);
    EXPECT_DOUBLE_EQ(small.cardWidthFor(QuickMenuStyle::full, 200), 380 * 0.74);
    EXPECT_DOUBLE_EQ(small.cardWidthFor(QuickMenuStyle::strip, 200), 380 * 0.74);
    // Wings are the one style here that uses the given width. That 200 is taken unscaled, and only
    // the two sides of 194 shrink: 200 + 2 * 0.74 * 194 = 487.12. The other two styles ignore it.
    EXPECT_DOUBLE_EQ(small.cardWidthFor(QuickMenuStyle::wings, 200), 200 + 2 * 0.74 * 194);
}

TEST(QuickPanelScreenLayoutTest, ReportedGeometryMergesByItsRule) {
    auto tops = SectionCapKey::defaultValue();
    SectionCapKey::reduce(tops, {{LayoutKind::history, 10}, {LayoutKind::clips, 50}});
    // The second report names only the history: its 90 replaces the 10, and the clips keep their
    // 50 because a report does not clear the sections it leaves out.
    SectionCapKey::reduce(tops, {{LayoutKind::history, 90}});
    EXPECT_EQ(tops, (SectionCapKey::Value{{LayoutKind::history, 90}, {LayoutKind::clips, 50}}));

    const Rect first{{0, 0}, {10, 10}};
    const Rect second{{0, 20}, {10, 10}};
    auto tiles = TileFrameKey::defaultValue();
    TileFrameKey::reduce(tiles, {{LayoutKind::meetings, first}});
    // A tile has one frame, so the later report replaces the earlier one.
    TileFrameKey::reduce(tiles, {{LayoutKind::meetings, second}});
    EXPECT_EQ(tiles, (TileFrameKey::Value{{LayoutKind::meetings, second}}));

    auto triggers = FlyoutAimTriggerFrameKey::defaultValue();
    // Triggers differ from tiles: one section may have several, so frames for the same section are
    // appended in the order reported, and a new section gets its own entry.
    FlyoutAimTriggerFrameKey::reduce(triggers, {{LayoutKind::history, {first}}});
    FlyoutAimTriggerFrameKey::reduce(triggers,
                                     {{LayoutKind::history, {second}}, {LayoutKind::power, {first}}});
    EXPECT_EQ(triggers, (FlyoutAimTriggerFrameKey::Value{{LayoutKind::history, {first, second}},
                                                         {LayoutKind::power, {first}}}));
}

} // namespace
} // namespace marlet
