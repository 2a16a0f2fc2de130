#include "settings/kit/V4BrandMark.hpp"

#include "settings/kit/V4SVG.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

// Two made-up pieces that meet at the grid's middle.
const V4BrandMark::Piece left{0, {0xEA4335, "M0 0H24V48H0Z"}};
const V4BrandMark::Piece right{1, {0x34A853, "M24 0H48V48H24Z"}};

} // namespace

TEST(V4BrandMarkTest, APieceIsDrawnAtTheSideItIsShownAtAndInItsColour) {
    V4BrandMark::FilledPiece full = V4BrandMark::pieceShape(left, 48);
    EXPECT_EQ(full.path, V4SVG::path("<path d=\"M0 0H24V48H0Z\"/>")) << "the data's own coordinates at 48";
    EXPECT_EQ(full.path.boundingRect(), (ui::Rect{{0, 0}, {24, 48}}));

    V4BrandMark::FilledPiece half = V4BrandMark::pieceShape(left, 24);
    EXPECT_EQ(half.path.boundingRect(), (ui::Rect{{0, 0}, {12, 24}}));
    EXPECT_EQ(V4BrandMark::pieceShape(right, 24).path.boundingRect(), (ui::Rect{{12, 0}, {12, 24}}))
        << "the pieces stay in register";
    EXPECT_EQ(V4BrandMark::pieceShape(left, 0).path.boundingRect().size, (ui::Size{}));

    const ui::Rgba red = full.color.resolve({}, {});
    EXPECT_DOUBLE_EQ(red.r, 234 / 255.0);
    EXPECT_DOUBLE_EQ(red.g, 67 / 255.0);
    EXPECT_DOUBLE_EQ(red.b, 53 / 255.0);
    EXPECT_EQ(red.a, 1);
}
