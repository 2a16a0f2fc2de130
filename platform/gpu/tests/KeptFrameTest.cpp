/*
 * Checks that a frame reduced to the smallest box around its non-zero pixels expands to exactly
 * the bytes it came from. Tests build a frame from a few lit pixels and pass it through a reader
 * that serves rows on request and checks each request. They then compare the bytes kept and the
 * expanded frame.
 */
#include "platform/gpu/KeptFrame.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace marlet::platform::gpu {
namespace {

struct Lit {
    int x;
    int y;
    std::array<std::uint8_t, 4> bgra;
};

// Pixels not listed stay zero. Positions are not checked and must lie inside the frame; (3, 2) in
// a width of 7 starts at byte (2 * 7 + 3) * 4 = 68.
std::vector<std::uint8_t> frameOf(int width, int height, const std::vector<Lit>& lit) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
    for (const auto& pixel : lit) {
        std::copy(pixel.bgra.begin(), pixel.bgra.end(), bytes.begin() + (pixel.y * width + pixel.x) * 4);
    }
    return bytes;
}

// Keeps the frame `bytes` hold, read through a reader that checks each band it is asked for.
KeptFrame keep(int width, int height, const std::vector<std::uint8_t>& bytes,
               std::vector<std::uint8_t> storage, std::vector<std::uint8_t>& band) {
    const auto row = static_cast<std::size_t>(width) * 4;
    return KeptFrame(
        width, height,
        [&](int top, int count, std::uint8_t* rows) {
            EXPECT_GE(top, 0);
            EXPECT_LE(top + count, height);
            // A row wider than a band cannot be split, so the limit is then that one row.
            EXPECT_LE(static_cast<std::size_t>(count) * row, std::max(KeptFrame::bandBytes, row))
                << "no more than a band at a time";
            // The band is captured by reference and may start empty, so it must have been sized
            // before the reader is called.
            EXPECT_LE(static_cast<std::size_t>(count) * row, band.size());
            std::memcpy(rows, bytes.data() + static_cast<std::size_t>(top) * row,
                        static_cast<std::size_t>(count) * row);
        },
        band, std::move(storage));
}

KeptFrame keep(int width, int height, const std::vector<std::uint8_t>& bytes,
               std::vector<std::uint8_t> storage = {}) {
    std::vector<std::uint8_t> band;
    return keep(width, height, bytes, std::move(storage), band);
}

// The box's pixels are the same however many rows a band holds: the whole frame in one, two rows to a
// band (a box across bands' edges), a row wider than a band read one at a time.
TEST(KeptFrameTest, KeepsTheSmallestBoxOfSetPixelsAndGivesTheWholeFrameBack) {
    const std::array<std::uint8_t, 4> red{0, 0, 200, 255};
    // The kept size depends on the box, not on the frame's width. Corners (1, 3) and (4, 1) span
    // columns 1 to 4 and rows 1 to 3: 4 * 3 pixels of 4 bytes, 48 in all. A pixel counts as set if
    // one of its four bytes is not zero.
    const struct {
        const char* name;
        std::vector<Lit> lit;
        std::size_t kept;
    } cases[] = {
        {"all clear", {}, 0},
        {"one pixel", {{3, 2, red}}, 4},
        {"top left and bottom right", {{0, 0, red}, {6, 4, red}}, 7 * 5 * 4},
        {"a box's two corners", {{1, 3, red}, {4, 1, red}}, 4 * 3 * 4},
        {"colour without alpha", {{5, 0, {0, 9, 0, 0}}}, 4},
        {"one channel of the last pixel", {{6, 4, {0, 0, 0, 1}}}, 4},
    };
    // At bandBytes / 8 pixels a row fills half a band, so five rows are read as 2, 2 and 1.
    const int widths[] = {7, static_cast<int>(KeptFrame::bandBytes / 8),
                          static_cast<int>(KeptFrame::bandBytes / 4 + 3)};
    for (const int width : widths) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " wide, " + c.name);
            const auto bytes = frameOf(width, 5, c.lit);
            std::vector<std::uint8_t> band;
            const KeptFrame kept = keep(width, 5, bytes, {}, band);
            EXPECT_EQ(kept.keptBytes(), c.kept);
            const auto frame = kept.expanded();
            EXPECT_EQ(frame.width, width);
            EXPECT_EQ(frame.height, 5);
            EXPECT_TRUE(frame.bgra == bytes);
            EXPECT_LE(band.capacity(),
                      std::max<std::size_t>(KeptFrame::bandBytes, static_cast<std::size_t>(width) * 4));
        }
    }
}

TEST(KeptFrameTest, AFrameWithoutColumnsKeepsNothing) {
    const KeptFrame kept = keep(0, 5, {});
    EXPECT_EQ(kept.keptBytes(), 0u);
    EXPECT_TRUE(kept.expanded().bgra.empty());
}

// One pixel needs 4 bytes, but keptBytes reports the 400 bytes of storage taken over until
// fitStorage trims it; the expanded frame is the same before and after.
TEST(KeptFrameTest, ReusesStorageLargeEnoughAndGivesItsSpareBackWhenFitted) {
    std::vector<std::uint8_t> storage(400);
    const auto bytes = frameOf(7, 5, {{2, 2, {1, 2, 3, 4}}});
    KeptFrame kept = keep(7, 5, bytes, std::move(storage));
    EXPECT_EQ(kept.keptBytes(), 400u) << "no allocation for a frame that fits";
    EXPECT_EQ(kept.expanded().bgra, bytes);
    kept.fitStorage();
    EXPECT_EQ(kept.keptBytes(), 4u);
    EXPECT_EQ(kept.expanded().bgra, bytes);
}

} // namespace
} // namespace marlet::platform::gpu
