/*
 * Compares the geometry of three panel glyphs with coordinates worked out by hand. glyphStrokes
 * flattens a path into point lists and expectPoints compares them stroke by stroke, so the order
 * in which a glyph draws its strokes counts too. The record glyph is checked by its bounds and by
 * hit tests instead.
 */
#include "quick/QuickPanelGlyphs.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;
using GlyphVerb = platform::ui::Path::Verb;

// Each stroke of a path as the points it passes.
std::vector<std::vector<Point>> glyphStrokes(const platform::ui::Path& path) {
    std::vector<std::vector<Point>> strokes;
    for (const auto& element : path.elements()) {
        // Only move and line elements are collected; points of other verbs would not show up in
        // the result.
        if (element.verb == GlyphVerb::move) {
            strokes.push_back({element.points[0]});
        } else if (element.verb == GlyphVerb::line) {
            // Needs an earlier move, since back() on an empty list is undefined.
            strokes.back().push_back(element.points[0]);
        }
    }
    return strokes;
}

void expectPoints(const std::vector<std::vector<Point>>& actual,
                  const std::vector<std::vector<Point>>& expected) {
    // A failed ASSERT leaves only this helper, but that is enough to keep the loops below within
    // both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size()) << "stroke " << i;
        for (std::size_t j = 0; j < actual[i].size(); ++j) {
            EXPECT_NEAR(actual[i][j].x, expected[i][j].x, 1e-9) << "stroke " << i << " point " << j;
            EXPECT_NEAR(actual[i][j].y, expected[i][j].y, 1e-9) << "stroke " << i << " point " << j;
        }
    }
}

TEST(QuickPanelGlyphsTest, TheCaretIsAChevronInsetByHalfItsLine) {
    for (const double s : {1.0, 1.5}) {
        const PanelCollapseCaret caret{s};
        EXPECT_EQ(caret.size(), (platform::Size{11 * s, 6 * s}));
        EXPECT_DOUBLE_EQ(caret.lineWidth(), 1.6 * s);
        // Half the line width keeps the stroke inside the size. At scale 1.5, h is 1.2 and the
        // points are (1.2, 7.8), (8.25, 1.2) and (15.3, 7.8) in a 16.5 by 9 box.
        const double h = 0.8 * s;
        expectPoints(glyphStrokes(caret.path()), {{{h, 6 * s - h}, {5.5 * s, h}, {11 * s - h, 6 * s - h}}});
    }
}

TEST(QuickPanelGlyphsTest, TheInsertGlyphIsAnArrowIntoACaret) {
    for (const double s : {1.0, 1.5}) {
        const InsertAtCursorGlyph glyph{s, platform::ui::Color::rgb(1, 0, 0)};
        EXPECT_EQ(glyph.size(), (platform::Size{17 * s, 13 * s}));
        const double h = 0.75 * s;
        expectPoints(glyphStrokes(glyph.path()),
                     {
                         {{h, 6.5 * s}, {10 * s, 6.5 * s}},
                         {{6.8 * s, 3.3 * s}, {10 * s, 6.5 * s}, {6.8 * s, 9.7 * s}},
                         {{14 * s, h}, {14 * s, 13 * s - h}},
                         {{11.8 * s, h}, {16.2 * s, h}},
                         {{11.8 * s, 13 * s - h}, {16.2 * s, 13 * s - h}},
                     });
    }
}

TEST(QuickPanelGlyphsTest, RecordingTurnsTheDotIntoASquareInsideTheSameRing) {
    const platform::ui::Color red = platform::ui::Color::rgb(1, 0, 0);
    const RecordGlyph record{false, 1.5, red};
    const RecordGlyph stop{true, 1.5, red};
    EXPECT_EQ(record.ring(), stop.ring());
    EXPECT_EQ(record.ring().boundingRect(), (Rect{{0, 0}, {24, 24}}));
    EXPECT_EQ(record.mark().boundingRect(), (Rect{{6, 6}, {12, 12}}));
    // Both marks are centred in the 24-point ring: (24 - 12) / 2 = 6 for the dot, (24 - 10.5) / 2
    // = 6.75 for the square.
    EXPECT_EQ(stop.mark().boundingRect(), (Rect{{6.75, 6.75}, {10.5, 10.5}}));
    // The point is 0.05 inside the corner of the bounds, so only rounding can leave it out.
    EXPECT_FALSE(stop.mark().contains({6.8, 6.8})) << "rounded corners";
    EXPECT_TRUE(stop.mark().contains({7.5, 12}));
    EXPECT_DOUBLE_EQ(stop.ringLineWidth(), 1.8);
}

} // namespace
} // namespace marlet
