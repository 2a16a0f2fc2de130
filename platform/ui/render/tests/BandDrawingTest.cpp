#include "platform/ui/render/BandDrawing.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

namespace marlet::platform::ui {
namespace {

// An operation drawn whole apart is drawn only when its box meets a band: beside a band in its rows,
// or touching a band's edge, it is left out; overlapping by a pixel, it is drawn and kept there.
TEST(BandDrawingTest, AnOperationIsDrawnOnlyWhereItsBoxMeetsABand) {
    struct Case {
        const char* where;
        DeviceBox box;
        bool drawn;
        int x = 30; // a pixel of the band the operation paints when it is drawn
    };
    // The band: columns 20–40, rows 20–40.
    const Case cases[] = {
        {"inside", {25, 25, 35, 35}, true},
        {"over its right edge by a pixel", {39, 25, 50, 35}, true, 39},
        {"left of it, in its rows", {0, 25, 10, 35}, false},
        {"touching its right edge", {40, 25, 50, 35}, false},
        {"above it, in its columns", {25, 0, 35, 10}, false},
        {"touching its bottom edge", {25, 40, 35, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60);
        cairo_t* cr = cairo_create(target);
        cairo_rectangle(cr, 20, 20, 20, 20);
        cairo_clip(cr);
        bool drawn = false;
        {
            BandDrawing bands(cr, std::nullopt);
            bands.drawWhole(cr, c.box, [&](cairo_t* whole) {
                drawn = true;
                cairo_set_source_rgb(whole, 1, 0, 0);
                cairo_paint(whole);
            });
        }
        cairo_surface_flush(target);
        const unsigned char* pixels = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        auto painted = [&](int x, int y) { return pixels[y * stride + 4 * x + 3] != 0; };
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(painted(c.x, 30), c.drawn) << "kept in the band";
        EXPECT_FALSE(painted(10, 30)) << "nothing outside the band";
        cairo_destroy(cr);
        cairo_surface_destroy(target);
    }
}

// An operation one band holds whole, to the last pixel its box touches, is drawn in place; one that a
// band's edge cuts, by as little as part of a pixel, or that lies across two bands, is drawn apart.
TEST(BandDrawingTest, ABandHoldsABoxOnlyWithEveryPixelItTouches) {
    struct Case {
        const char* where;
        DeviceBox box;
        bool held;
    };
    // The bands: columns 20–40 of rows 20–40, and all 60 columns of rows 40–50.
    const Case cases[] = {
        {"inside", {25, 25, 35, 35}, true},
        {"the band itself", {20, 20, 40, 40}, true},
        {"within its pixels by halves", {20.5, 20.5, 39.5, 39.5}, true},
        {"into the pixel left of it by a half", {19.5, 25, 35, 35}, false},
        {"into the row below it by a half", {25, 25, 35, 40.5}, false},
        {"across both bands", {25, 35, 35, 45}, false},
        {"across the lower band's width", {0, 41, 60, 49}, true},
        {"past the lower band's end", {0, 41, 60, 50.5}, false},
    };
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, 20, 20, 20, 20);
    cairo_rectangle(cr, 0, 40, 60, 10);
    cairo_clip(cr);
    const BandDrawing bands(cr, std::nullopt);
    for (const Case& c : cases) {
        EXPECT_EQ(bands.holds(c.box), c.held) << c.where;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

} // namespace
} // namespace marlet::platform::ui
