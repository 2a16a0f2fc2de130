#include "platform/ui/render/OpaqueArea.hpp"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace marlet::platform::ui {
namespace {

struct PixelFill {
    int x, y, width, height;
    std::uint32_t alpha = 0xFF;
};

struct AreaCase {
    const char* name;
    int width;
    std::vector<PixelFill> fills;
    std::optional<KeptPixels::Area> area;
};

constexpr int imageRows = 6;

// An ARGB image of `width` × `imageRows` pixels, clear but for the fills, each grey at its alpha.
cairo_surface_t* imageOf(int width, const std::vector<PixelFill>& fills) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, imageRows);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (const PixelFill& f : fills) {
        for (int y = f.y; y < f.y + f.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = f.x; x < f.x + f.width; ++x) {
                const std::uint32_t grey = f.alpha / 2;
                row[x] = f.alpha << 24 | grey << 16 | grey << 8 | grey;
            }
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// Only pixels that are all opaque and fill one rectangle, the rest clear, make an area, whichever
// pixel of a row breaks that and wherever it falls against the eight pixels looked at together: rows
// of widths that are and are not multiples of eight, runs that reach either end of a row.
TEST(OpaqueAreaTest, DrawnPixelsMakeAnAreaOnlyWhenOpaqueAndFillingOneRectangle) {
    const PixelFill plate{3, 1, 14, 4};
    const AreaCase cases[] = {
        {"nothing drawn", 21, {}, std::nullopt},
        {"a plate", 21, {plate}, KeptPixels::Area{3, 1, 14, 4}},
        {"a plate from the row's start", 21, {{0, 1, 12, 4}}, KeptPixels::Area{0, 1, 12, 4}},
        {"a plate to the row's end", 21, {{9, 0, 12, 6}}, KeptPixels::Area{9, 0, 12, 6}},
        {"a plate a pixel short of the row's end", 21, {{2, 2, 18, 2}}, KeptPixels::Area{2, 2, 18, 2}},
        {"every pixel", 40, {{0, 0, 40, 6}}, KeptPixels::Area{0, 0, 40, 6}},
        {"a plate in a wide row", 200, {{20, 1, 160, 4}}, KeptPixels::Area{20, 1, 160, 4}},
        {"a pixel at the row's start past a gap", 21, {plate, {0, 2, 1, 1}}, std::nullopt},
        {"a pixel at the row's end past a gap", 21, {plate, {20, 3, 1, 1}}, std::nullopt},
        {"a pixel next to the plate's end", 21, {plate, {17, 2, 1, 1}}, std::nullopt},
        {"a pixel all but clear in the margin", 21, {plate, {1, 1, 1, 1, 1}}, std::nullopt},
        {"a pixel all but clear past the plate", 200, {{20, 1, 160, 4}, {190, 2, 1, 1, 1}}, std::nullopt},
        {"a pixel all but opaque in the plate", 21, {plate, {9, 2, 1, 1, 0xFE}}, std::nullopt},
        {"a pixel all but opaque mid-plate in a wide row", 200, {{20, 1, 160, 4}, {101, 3, 1, 1, 0xFE}},
         std::nullopt},
        {"a translucent first column", 21, {plate, {3, 1, 1, 4, 0x80}}, std::nullopt},
        {"a shorter row", 21, {{3, 1, 14, 3}, {3, 4, 13, 1}}, std::nullopt},
        {"a row moved over", 21, {{3, 1, 14, 3}, {4, 4, 14, 1}}, std::nullopt},
        {"a clear row between two plates", 21, {{3, 0, 14, 2}, {3, 3, 14, 2}}, std::nullopt},
    };
    for (const AreaCase& c : cases) {
        cairo_surface_t* image = imageOf(c.width, c.fills);
        const std::optional<KeptPixels::Area> found = opaqueArea(image);
        ASSERT_EQ(found.has_value(), c.area.has_value()) << c.name;
        if (found) {
            EXPECT_EQ((std::vector{found->x, found->y, found->width, found->height}),
                      (std::vector{c.area->x, c.area->y, c.area->width, c.area->height}))
                << c.name;
        }
        cairo_surface_destroy(image);
    }
}

} // namespace
} // namespace marlet::platform::ui
