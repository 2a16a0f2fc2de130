#include "platform/ui/render/BlurredMask.hpp"

#include "platform/ui/render/Blur.hpp"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace marlet::platform::ui {
namespace {

// An A8 mask at 2× holding a disc, or a square of the disc's size, at `left` pixels from the left.
cairo_surface_t* maskOf(bool disc, int width = 120, int height = 80, double left = 20) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_surface_set_device_scale(mask, 2, 2);
    cairo_t* cr = cairo_create(mask);
    if (disc) {
        cairo_arc(cr, left / 2 + 15, 20, 15, 0, 6.28318);
    } else {
        cairo_rectangle(cr, left / 2, 5, 30, 30);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    return mask;
}

std::vector<std::uint8_t> bytesOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    return {data, data + cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface)};
}

std::vector<std::uint8_t> reducedBlurOf(cairo_surface_t* mask, double sigma) {
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(mask),
                                                       cairo_image_surface_get_height(mask));
    std::vector<std::uint8_t> source = bytesOf(mask);
    std::memcpy(cairo_image_surface_get_data(copy), source.data(), source.size());
    cairo_surface_mark_dirty(copy);
    reducedGaussianBlur(copy, sigma);
    std::vector<std::uint8_t> blurred = bytesOf(copy);
    cairo_surface_destroy(copy);
    return blurred;
}

// The first blur of a mask is done in place; the same pixels at the same sigma later give that blur
// and leave the new mask as it is, while another shape of the same size, or another sigma, is blurred
// anew. Every blur is the one the mask would get without keeping. The masks are kept per thread: the
// test blurs on a thread of its own, which has blurred none of them before.
TEST(BlurredMaskTest, AMaskSeenBeforeGivesItsKeptBlurAndAnyOtherIsBlurredAnew) {
    struct Case {
        const char* name;
        bool disc;
        double sigma;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a disc", true, 9, false},
        {"the disc again", true, 9, true},
        {"a square of its size", false, 9, false},
        {"the disc at another sigma", true, 4, false},
        {"the disc once more", true, 9, true},
    };
    std::thread([&] {
        for (const Case& c : cases) {
            cairo_surface_t* mask = maskOf(c.disc);
            std::vector<std::uint8_t> source = bytesOf(mask);
            std::vector<std::uint8_t> expected = reducedBlurOf(mask, c.sigma);
            cairo_surface_t* blurred = blurredMask(mask, c.sigma);
            EXPECT_EQ(blurred != mask, c.kept) << c.name;
            EXPECT_EQ(bytesOf(blurred), expected) << c.name;
            if (c.kept) {
                EXPECT_EQ(bytesOf(mask), source) << c.name;
            }
            cairo_surface_destroy(blurred);
            cairo_surface_destroy(mask);
        }
    }).join();
}

// A mask like one blurred before but for some rows, at the same size and sigma, is blurred as a
// mask seen for the first time would be: its blur is the whole blur of its own pixels, whether the
// rows that differ lie across it, at its top or bottom, or are all of them.
TEST(BlurredMaskTest, AMaskChangedInSomeRowsIsBlurredAsAWholeMask) {
    struct Case {
        const char* name;
        int y0, y1;
    };
    const Case cases[] = {{"rows across it", 70, 78},
                          {"its top rows", 0, 3},
                          {"its bottom rows", 197, 200},
                          {"every row", 0, 200}};
    for (double sigma : {1.0, 12.0}) {
        for (const Case& c : cases) {
            cairo_surface_t* first = maskOf(true, 160, 200);
            cairo_surface_destroy(blurredMask(first, sigma));
            cairo_surface_destroy(first);
            cairo_surface_t* changed = maskOf(true, 160, 200);
            const int stride = cairo_image_surface_get_stride(changed);
            std::uint8_t* data = cairo_image_surface_get_data(changed);
            for (int y = c.y0; y < c.y1; ++y) {
                for (int x = 0; x < 160; ++x) {
                    data[y * stride + x] = static_cast<std::uint8_t>((x * 13 + y * 7) % 256);
                }
            }
            cairo_surface_mark_dirty(changed);
            const std::vector<std::uint8_t> expected = reducedBlurOf(changed, sigma);
            cairo_surface_t* blurred = blurredMask(changed, sigma);
            EXPECT_EQ(bytesOf(blurred), expected) << c.name << " at sigma " << sigma;
            cairo_surface_destroy(blurred);
            cairo_surface_destroy(changed);
        }
    }
}

// Masks of 2 MB (4 MB with their unblurred copy): twelve fill the budget, and a thirteenth pushes out
// the one least recently used.
TEST(BlurredMaskTest, TheLeastRecentlyUsedBlurLeavesPastTheBudget) {
    cairo_surface_t* first = maskOf(true, 2000, 1000, 0);
    cairo_surface_destroy(blurredMask(first, 1));
    for (int i = 1; i <= 11; ++i) {
        cairo_surface_t* other = maskOf(true, 2000, 1000, 10.0 * i);
        cairo_surface_destroy(blurredMask(other, 1));
        cairo_surface_destroy(other);
    }
    cairo_surface_t* again = maskOf(true, 2000, 1000, 0);
    cairo_surface_t* blurred = blurredMask(again, 1);
    EXPECT_NE(blurred, again); // kept with 11 newer ones
    cairo_surface_destroy(blurred);
    cairo_surface_destroy(again);
    cairo_surface_t* last = maskOf(true, 2000, 1000, 120);
    cairo_surface_destroy(blurredMask(last, 1));
    cairo_surface_destroy(last);
    cairo_surface_t* oldest = maskOf(true, 2000, 1000, 10);
    blurred = blurredMask(oldest, 1);
    EXPECT_EQ(blurred, oldest); // the first of the 11, pushed out by the last
    cairo_surface_destroy(blurred);
    cairo_surface_destroy(oldest);
    cairo_surface_destroy(first);
}

} // namespace
} // namespace marlet::platform::ui
