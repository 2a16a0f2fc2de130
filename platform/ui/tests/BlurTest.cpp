#include "platform/ui/Blur.hpp"

#include <cairo.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace marlet::platform::ui {
namespace {

// A surface of `width` by `height` pixels holding `samples` row by row (`channels` bytes a pixel, in
// memory order), blurred, and read back the same way; the padding at each row's end must stay zero.
std::vector<int> blurredSamples(cairo_format_t format, int width, int height, const std::vector<int>& samples,
                                double sigma) {
    int channels = format == CAIRO_FORMAT_A8 ? 1 : 4;
    cairo_surface_t* image = cairo_image_surface_create(format, width, height);
    std::uint8_t* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < stride; ++i) {
            int at = y * width * channels + i;
            data[y * stride + i] = i < width * channels ? static_cast<std::uint8_t>(samples[at]) : 0;
        }
    }
    cairo_surface_mark_dirty(image);
    gaussianBlur(image, sigma);
    cairo_surface_flush(image);
    std::vector<int> result;
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < stride; ++i) {
            if (i < width * channels) {
                result.push_back(data[y * stride + i]);
            } else {
                EXPECT_EQ(data[y * stride + i], 0) << "padding of row " << y;
            }
        }
    }
    cairo_surface_destroy(image);
    return result;
}

struct BlurCase {
    const char* name;
    cairo_format_t format;
    int width;
    int height;
    double sigma;
    std::vector<int> samples;
    std::vector<int> expected;
};

// Sigma 1 is one box of 3 (the other two are 1 wide), sigma 2 boxes of 3, 3 and 5, sigma 3 boxes of 5,
// 5 and 7, wider than the image. Each box blurs every row, then every column; a window past an edge
// repeats the edge sample; means are rounded to the nearest. In the first image the first row becomes
// 0, 85, 88 (265 / 3 = 88.3) and 92 (275 / 3 = 91.7, the 10 counted twice); column 0 then holds 0, 67
// and 21 and becomes 22 (67 / 3, the top 0 counted twice), 29 (88 / 3) and 36 (109 / 3, the 21 twice).
// Blurring columns before rows, truncating, or reading zeros past the edges gives other values.
TEST(BlurTest, BoxPassesRoundTheirMeansAndRepeatTheEdges) {
    const std::vector<BlurCase> cases = {
        {"a8, one box",
         CAIRO_FORMAT_A8,
         4,
         3,
         1.0,
         {0, 0, 255, 10, 0, 200, 0, 0, 31, 0, 0, 7},
         {22, 79, 81, 61, 29, 54, 52, 32, 36, 29, 24, 3}},
        {"argb, three boxes",
         CAIRO_FORMAT_ARGB32,
         3,
         2,
         2.0,
         {0, 0, 90, 90, 40, 0, 0, 200, 0, 1, 0, 1, 255, 255, 255, 255, 0, 0, 0, 0, 3, 0, 5, 17},
         {59, 53, 72, 108, 49, 42, 58, 94, 38, 31, 43, 80, 62, 55, 74, 109, 50, 43, 59, 94, 39, 32, 44, 79}},
        {"a8, boxes past both ends",
         CAIRO_FORMAT_A8,
         2,
         6,
         3.0,
         {9, 250, 0, 0, 0, 0, 128, 0, 0, 0, 0, 3},
         {56, 56, 49, 49, 42, 42, 34, 34, 26, 26, 21, 20}},
    };
    for (const BlurCase& c : cases) {
        EXPECT_EQ(blurredSamples(c.format, c.width, c.height, c.samples, c.sigma), c.expected) << c.name;
    }
}

} // namespace
} // namespace marlet::platform::ui
