/*
 * Writes rows of a small image twice, handing what is about to be overwritten to a DrawnOver
 * before each write, then swaps twice and compares rows. Every row carries a value naming its row
 * and the write it came from, so a mismatch tells which write a wrong row belongs to. The order
 * matters: keep, then paint, since the old pixels are gone once painted.
 */
#include "platform/ui/render/DrawnOver.hpp"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace marlet::platform::ui {
namespace {

constexpr int side = 4;

// Each row of the image its own value: `values[y]` in every pixel of row `y`.
void paintRows(cairo_surface_t* image, const std::vector<std::uint32_t>& values, int y0, int y1) {
    // Cairo needs a flush before its pixels are touched directly and a mark_dirty after, or it may
    // work from stale contents. Row y1 itself is not painted.
    cairo_surface_flush(image);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                     y * cairo_image_surface_get_stride(image));
        std::fill(row, row + side, values[static_cast<std::size_t>(y)]);
    }
    cairo_surface_mark_dirty(image);
}

std::vector<std::uint32_t> rowsOf(cairo_surface_t* image) {
    cairo_surface_flush(image);
    std::vector<std::uint32_t> rows;
    for (int y = 0; y < side; ++y) {
        // The first pixel stands for the whole row, as paintRows gives every pixel of a row one
        // value.
        rows.push_back(*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                               y * cairo_image_surface_get_stride(image)));
    }
    return rows;
}

Damage rows(int y0, int y1) {
    Damage damage;
    damage.add(Damage::Band{y0, y1});
    return damage;
}

// Whatever the rows a drawing writes over a second time, and whether it ends by keeping the image
// whole, putting back what it kept gives the image as it was before the first write, and putting
// back again the image as the last write left it.
TEST(DrawnOverTest, PutBackGivesTheImageAsItWasBeforeItsFirstWrite) {
    struct Case {
        const char* name;
        int firstY0, firstY1, secondY0, secondY1;
        bool wholeAtTheEnd;
    };
    const Case cases[] = {
        {"second rows around the first", 1, 3, 0, 4, false},
        {"second rows from the first's first row", 1, 3, 1, 4, false},
        {"second rows up to the first's last row", 1, 3, 0, 2, false},
        {"the same rows twice", 0, 2, 0, 2, false},
        {"rows apart", 0, 1, 2, 4, false},
        {"rows, then the whole image", 1, 3, 0, 4, true},
    };
    const std::vector<std::uint32_t> before{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    const std::vector<std::uint32_t> first{0xFF0000A1, 0xFF0000A2, 0xFF0000A3, 0xFF0000A4};
    const std::vector<std::uint32_t> second{0xFF0000B1, 0xFF0000B2, 0xFF0000B3, 0xFF0000B4};
    for (const Case& c : cases) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        paintRows(image, before, 0, side);
        DrawnOver over{DrawingRecord()};
        // In the first case rows 1 and 2 hold A2 and A3 by the second keep, yet the swap must
        // bring back 02 and 03, so the earlier keep has to win there.
        over.keepRows(0, image, rows(c.firstY0, c.firstY1));
        paintRows(image, first, c.firstY0, c.firstY1);
        if (c.wholeAtTheEnd) {
            cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
            cairo_surface_flush(image);
            // One memcpy is enough because both surfaces share format and width, hence stride.
            std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(image),
                        static_cast<std::size_t>(cairo_image_surface_get_stride(image)) * side);
            cairo_surface_mark_dirty(copy);
            over.keepWhole(0, copy);
        } else {
            over.keepRows(0, image, rows(c.secondY0, c.secondY1));
        }
        paintRows(image, second, c.secondY0, c.secondY1);
        // Taken before any swap; for "rows apart" it is A1, 02, B3, B4, row 1 never being written.
        const std::vector<std::uint32_t> written = rowsOf(image);

        DrawingRecord record;
        // Returns the pointer by reference, so a surface put in its place is the one read and
        // destroyed below.
        const auto imageAt = [&image](std::size_t) -> cairo_surface_t*& { return image; };
        over.swapWith(record, imageAt);
        EXPECT_EQ(rowsOf(image), before) << c.name;
        over.swapWith(record, imageAt);
        EXPECT_EQ(rowsOf(image), written) << c.name << ": what it replaced, put back";
        cairo_surface_destroy(image);
    }
}

} // namespace
} // namespace marlet::platform::ui
