/*
 * Builds small bitmaps from premultiplied blue, green, red, alpha bytes and checks what comes back
 * through pixels, equality and PNG. Factories return an empty result for input they refuse, so
 * successful ones are asserted before being dereferenced. Expected hex colours are
 * unpremultiplied, with the alpha digits left out when the pixel is opaque.
 */
#include "platform/ui/Bitmap.hpp"

#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <fstream>
#include <iterator>

namespace marlet::platform::ui {
namespace {

class BitmapTest : public testing::PlatformTest {};

TEST_F(BitmapTest, PremultipliedBytesBecomeThePixelsTheyNameInTheirOrder) {
    // Dark red, opaque blue, then a clear pixel and half-transparent green on the second row.
    const std::vector<std::uint8_t> bgra{0, 0, 64, 255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 128, 0, 128};
    const auto bitmap = Bitmap::fromPremultipliedBgra(2, 2, bgra);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width(), 2);
    ASSERT_EQ(bitmap->height(), 2);
    EXPECT_EQ(bitmap->pixel(0, 0).hex(), "#400000");
    EXPECT_EQ(bitmap->pixel(1, 0).hex(), "#0000FF");
    // Only alpha is compared: at zero alpha there is no colour left to recover.
    EXPECT_EQ(bitmap->pixel(0, 1).a, 0);
    // Green 128 at alpha 128 divides out to 128 * 255 / 128 = 255, hence FF with alpha 80.
    EXPECT_EQ(bitmap->pixel(1, 1).hex(), "#00FF0080");
    // Two by two pixels need 16 bytes; 12 are one pixel short.
    EXPECT_FALSE(Bitmap::fromPremultipliedBgra(2, 2, std::vector<std::uint8_t>(12)));
    EXPECT_TRUE(Bitmap::fromPremultipliedBgra(1, 1, {0, 0, 0, 255})) << "the smallest bitmap";
    EXPECT_FALSE(Bitmap::fromPremultipliedBgra(0, 2, {})) << "no width";
    EXPECT_FALSE(Bitmap::fromPremultipliedBgra(2, 0, {})) << "no height";
}

// A copy holds the same pixels, with its own memory; bitmaps are equal when their sizes and every
// pixel are.
TEST_F(BitmapTest, ACopyIsEqualUntilAPixelOfItChanges) {
    const std::vector<std::uint8_t> bgra{0, 0, 64, 255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 128, 0, 128};
    const auto bitmap = Bitmap::fromPremultipliedBgra(2, 2, bgra);
    ASSERT_TRUE(bitmap);
    Bitmap copy = bitmap->copy();
    EXPECT_TRUE(copy == *bitmap);
    EXPECT_EQ(copy.pixel(1, 1).hex(), "#00FF0080");
    std::vector<std::uint8_t> changed = bgra;
    // Byte 12 is the blue of pixel (1, 1): row 1 starts at byte 8, and its second pixel 4 later.
    changed[12] = 1;
    EXPECT_FALSE(*Bitmap::fromPremultipliedBgra(2, 2, changed) == *bitmap) << "one channel of one pixel";
    EXPECT_FALSE(*Bitmap::fromPremultipliedBgra(4, 1, bgra) == *bitmap) << "the same bytes in another shape";
}

TEST_F(BitmapTest, PngBytesInMemoryAreTheFilesBytesAndReadBack) {
    // PNG stores colour not multiplied by alpha, so the half-transparent pixel exercises that
    // conversion in both directions.
    const auto bitmap = Bitmap::fromPremultipliedBgra(2, 1, {0, 0, 64, 255, 0, 128, 0, 128});
    ASSERT_TRUE(bitmap);
    std::optional<std::string> bytes = bitmap->pngData();
    ASSERT_TRUE(bytes);
    testing::TempFolder folder;
    ASSERT_TRUE(bitmap->writePng(folder.file("two.png")));
    std::ifstream file(folder.file("two.png"), std::ios::binary);
    EXPECT_EQ(*bytes, std::string(std::istreambuf_iterator<char>(file), {}));
    std::optional<Bitmap> back = Bitmap::fromPngData(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->pixel(0, 0).hex(), "#400000");
    EXPECT_EQ(back->pixel(1, 0).hex(), "#00FF0080");
    // Half the data still begins with a valid PNG signature, so recognising the header alone is
    // not enough to reject it.
    EXPECT_FALSE(Bitmap::fromPngData(bytes->substr(0, bytes->size() / 2))) << "cut short";
    EXPECT_FALSE(Bitmap::fromPngData("not a png"));
}

} // namespace
} // namespace marlet::platform::ui
