#include "platform/ui/render/Blur.hpp"

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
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

// Up to a sigma of the square root of a third (0.577) every box is one pixel wide and a blur moves
// nothing, and is said to: an unblurred layer draws only what changed on that word.
TEST(BlurTest, ABlurOfBoxesOnePixelWideLeavesTheImageAsItIs) {
    const std::vector<int> edge{0, 0, 255, 255, 0, 0, 255, 255};
    for (double sigma : {0.0, 0.29, 0.3, 0.57}) {
        EXPECT_EQ(blurredSamples(CAIRO_FORMAT_A8, 4, 2, edge, sigma), edge) << sigma;
        EXPECT_FALSE(blurMovesPixels(sigma)) << sigma;
    }
    EXPECT_NE(blurredSamples(CAIRO_FORMAT_A8, 4, 2, edge, 0.58), edge);
    EXPECT_TRUE(blurMovesPixels(0.58));
}

// A8 shapes with hard edges (a rounded card, a hairline, a disc, and bars against the left, right and
// bottom edges when asked) on an image whose sides are no multiple of any reduction.
cairo_surface_t* blurTestShapes(bool edgeBars) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, 301, 157);
    cairo_t* cr = cairo_create(image);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 60, 50, 18, 3.14159, 4.71239);
    cairo_arc(cr, 160, 50, 18, 4.71239, 6.28318);
    cairo_arc(cr, 160, 110, 18, 0, 1.5708);
    cairo_arc(cr, 60, 110, 18, 1.5708, 3.14159);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 200, 10, 1, 140);
    cairo_fill(cr);
    cairo_arc(cr, 255, 120, 25, 0, 6.28318);
    cairo_fill(cr);
    if (edgeBars) {
        cairo_rectangle(cr, 0, 60, 6, 40);
        cairo_rectangle(cr, 290, 0, 11, 30);
        cairo_rectangle(cr, 100, 150, 40, 7);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    return image;
}

// The largest difference between the two blurs of the shapes, in steps of 255.
int reducedBlurDifference(double sigma, bool edgeBars) {
    cairo_surface_t* full = blurTestShapes(edgeBars);
    cairo_surface_t* reduced = blurTestShapes(edgeBars);
    gaussianBlur(full, sigma);
    reducedGaussianBlur(reduced, sigma);
    int stride = cairo_image_surface_get_stride(full);
    const std::uint8_t* a = cairo_image_surface_get_data(full);
    const std::uint8_t* b = cairo_image_surface_get_data(reduced);
    int most = 0;
    for (int y = 0; y < cairo_image_surface_get_height(full); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(full); ++x) {
            most = std::max(most, std::abs(a[y * stride + x] - b[y * stride + x]));
        }
    }
    cairo_surface_destroy(full);
    cairo_surface_destroy(reduced);
    return most;
}

// An A8 image of `width` by `height` with shapes of several alphas, a rectangle at the last column
// and a row of specks, so that every blur moves many of its pixels.
cairo_surface_t* shapesMask(int width, int height, double shift = 0) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_arc(cr, 30 + shift, 40, 22, 0, 6.28318);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_rectangle(cr, width - 20, 60 + shift, 20, 50);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (int x = 3; x < width; x += 11) {
        cairo_rectangle(cr, x, height - 9 - shift, 2, 2);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    return image;
}

// A mask of noise: every row differs from the next, so a blur missing a row it reaches shows it.
cairo_surface_t* noiseMask(int width, int height) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    std::uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            data[y * stride + x] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// Some rows of the blur, reduced or not, are the same bytes as those rows of the whole blur, at
// either end of the image, across it or in a single row, for a height that no reduction divides;
// no other row is written. So are they blurred from a copy of only the rows the blur names as its
// source, within its reach of them, in place in that copy, the rest of which may hold anything.
TEST(BlurTest, RowsOfTheBlurAreThoseOfTheWholeBlur) {
    constexpr int width = 93, height = 157;
    struct Rows {
        int y0, y1;
    };
    const Rows windows[] = {{0, height}, {0, 5}, {40, 47}, {80, 81}, {height - 3, height}, {-20, 12}};
    for (const auto& [sigma, noise] : {std::pair{1.0, false},
                                       {3.0, false},
                                       {12.0, false},
                                       {24.0, false},
                                       {1.0, true},
                                       {3.0, true},
                                       {12.0, true},
                                       {24.0, true}}) {
        cairo_surface_t* image = noise ? noiseMask(width, height) : shapesMask(width, height);
        const int stride = cairo_image_surface_get_stride(image);
        const std::vector<std::uint8_t> source(cairo_image_surface_get_data(image),
                                               cairo_image_surface_get_data(image) + stride * height);
        reducedGaussianBlur(image, sigma);
        cairo_surface_flush(image);
        const std::uint8_t* whole = cairo_image_surface_get_data(image);
        for (const Rows& rows : windows) {
            std::vector<std::uint8_t> out(source.size(), 0x5A);
            reducedGaussianBlurRows(source.data(), width, height, stride, sigma, rows.y0, rows.y1,
                                    out.data());
            for (int y = 0; y < height; ++y) {
                const bool asked = y >= rows.y0 && y < rows.y1;
                const std::uint8_t* got = out.data() + y * stride;
                if (asked) {
                    EXPECT_TRUE(std::equal(got, got + width, whole + y * stride))
                        << "sigma " << sigma << (noise ? " of noise" : "") << ", rows " << rows.y0 << " to "
                        << rows.y1 << ": row " << y;
                } else {
                    EXPECT_TRUE(std::all_of(got, got + stride, [](std::uint8_t b) { return b == 0x5A; }))
                        << "sigma " << sigma << ": row " << y << " written";
                }
            }
            const int y0 = std::max(rows.y0, 0), y1 = std::min(rows.y1, height);
            const BlurSourceRows read = reducedBlurSourceRows(sigma, height, y0, y1);
            const int reach = reducedBlurReach(sigma);
            ASSERT_LE(read.from, y0);
            ASSERT_GE(read.from, std::max(0, y0 - reach));
            ASSERT_GE(read.to, y1);
            ASSERT_LE(read.to, std::min(height, y1 + reach));
            // The copy's own rows, between rows of noise that a read past them would blur in.
            constexpr int guard = 64;
            std::vector<std::uint8_t> window(
                static_cast<std::size_t>((read.to - read.from + 2 * guard) * stride));
            for (std::size_t i = 0; i < window.size(); ++i) {
                window[i] = static_cast<std::uint8_t>(i * 7 % 251);
            }
            std::copy(source.begin() + read.from * stride, source.begin() + read.to * stride,
                      window.begin() + guard * stride);
            std::uint8_t* copy = window.data() + guard * stride;
            reducedGaussianBlurRows(copy, width, height, stride, sigma, rows.y0, rows.y1, copy, read.from);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* got = copy + (y - read.from) * stride;
                EXPECT_TRUE(std::equal(got, got + width, whole + y * stride))
                    << "sigma " << sigma << (noise ? " of noise" : "") << ", rows " << rows.y0 << " to "
                    << rows.y1 << " in place: row " << y;
            }
        }
        cairo_surface_destroy(image);
    }
}

// Shared band by band with a platform's pool, a blur of an image large enough for many bands is the
// blur made alone, byte for byte: whole or reduced, of one channel or four, and in rows.
TEST(BlurTest, ABlurSharedWithThePoolIsTheBlurMadeAlone) {
    struct Case {
        cairo_format_t format;
        int width, height;
        double sigma;
    };
    const Case cases[] = {{CAIRO_FORMAT_A8, 700, 900, 3},
                          {CAIRO_FORMAT_A8, 700, 900, 12},
                          {CAIRO_FORMAT_A8, 333, 1201, 24},
                          {CAIRO_FORMAT_ARGB32, 260, 300, 5}};
    const auto noise = [](const Case& c) {
        cairo_surface_t* image = cairo_image_surface_create(c.format, c.width, c.height);
        std::uint8_t* data = cairo_image_surface_get_data(image);
        std::uint32_t state = 777;
        for (int i = 0; i < cairo_image_surface_get_stride(image) * c.height; ++i) {
            state = state * 1664525u + 1013904223u;
            data[i] = static_cast<std::uint8_t>(state >> 24);
        }
        cairo_surface_mark_dirty(image);
        return image;
    };
    // The whole blur, then rows 100 to 700 blurred again from the same noise.
    const auto blurred = [&](const Case& c) {
        cairo_surface_t* image = noise(c);
        const int stride = cairo_image_surface_get_stride(image);
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * c.height), 0);
        if (c.format == CAIRO_FORMAT_A8) {
            reducedGaussianBlurRows(cairo_image_surface_get_data(image), c.width, c.height, stride, c.sigma, 100,
                                    700, rows.data());
            reducedGaussianBlur(image, c.sigma);
        } else {
            gaussianBlur(image, c.sigma);
        }
        cairo_surface_flush(image);
        std::vector<std::uint8_t> bytes(cairo_image_surface_get_data(image),
                                        cairo_image_surface_get_data(image) + stride * c.height);
        cairo_surface_destroy(image);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        return bytes;
    };
    std::vector<std::vector<std::uint8_t>> alone;
    for (const Case& c : cases) {
        alone.push_back(blurred(c));
    }
    const Platform platform(std::make_shared<ManualClock>());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(blurred(cases[i]) == alone[i]) << "case " << i;
    }
}

// A change within some rows changes the blur no further from them than its reach.
TEST(BlurTest, AChangeMovesTheBlurNoFurtherThanItsReach) {
    constexpr int width = 80, height = 240, a = 110, b = 117;
    for (double sigma : {1.0, 5.0, 12.0, 24.0}) {
        cairo_surface_t* before = shapesMask(width, height);
        cairo_surface_t* after = shapesMask(width, height);
        const int stride = cairo_image_surface_get_stride(after);
        std::uint8_t* changed = cairo_image_surface_get_data(after);
        for (int y = a; y <= b; ++y) {
            for (int x = 0; x < width; ++x) {
                changed[y * stride + x] = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
            }
        }
        cairo_surface_mark_dirty(after);
        reducedGaussianBlur(before, sigma);
        reducedGaussianBlur(after, sigma);
        const std::uint8_t* one = cairo_image_surface_get_data(before);
        const std::uint8_t* other = cairo_image_surface_get_data(after);
        const int reach = reducedBlurReach(sigma);
        for (int y = 0; y < height; ++y) {
            if (y < a - reach || y > b + reach) {
                EXPECT_TRUE(std::equal(one + y * stride, one + y * stride + width, other + y * stride))
                    << "sigma " << sigma << ": row " << y;
            }
        }
        cairo_surface_destroy(before);
        cairo_surface_destroy(after);
    }
}

// Below a sigma of 9 the blur is the full one; from 9 it blurs a copy reduced by 2, from 18 by 4, and
// stays within 4 steps of the full blur. Against an edge the reduced copy repeats its last block
// where the full blur repeats the last pixel, which moves the edge's blur by up to 10 steps (a real
// mask's edges are clear, or further from what is shown than the blur reaches). Enlarging without the
// half-block shift misses by 5 to 12, losing the last block column by far more.
TEST(BlurTest, AReducedBlurStaysWithinAFewStepsOfTheFullOne) {
    struct Case {
        double sigma;
        int least, most, mostWithEdgeBars;
    };
    for (Case c : {Case{1, 0, 0, 0}, Case{8.9, 0, 0, 0}, Case{9, 1, 4, 10}, Case{12, 1, 4, 10},
                   Case{17.9, 1, 4, 10}, Case{18, 1, 4, 10}, Case{24, 1, 4, 10}}) {
        int difference = reducedBlurDifference(c.sigma, false);
        EXPECT_GE(difference, c.least) << c.sigma;
        EXPECT_LE(difference, c.most) << c.sigma;
        int withEdgeBars = reducedBlurDifference(c.sigma, true);
        EXPECT_LE(withEdgeBars, c.mostWithEdgeBars) << c.sigma;
    }
}

} // namespace
} // namespace marlet::platform::ui
