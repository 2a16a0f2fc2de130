#include "platform/ui/render/RadialFill.hpp"

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/render/BandDrawing.hpp"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

constexpr int width = 300, height = 260;

struct Fill {
    const char* name;
    cairo_matrix_t transform;
    RadialShading::Gradient gradient;
    std::function<void(cairo_t*)> path; // in user space
    std::function<void(cairo_t*)> clip; // in device space, or none
    bool inGroup = false;               // drawn into a group (a surface of the clip's extents) first
};

void ellipse(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr);
}

cairo_matrix_t matrix(double xx, double yx, double xy, double yy, double x0, double y0) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, xx, yx, xy, yy, x0, y0);
    return m;
}

RadialShading::Gradient glow(RadialShading::Circle start, RadialShading::Circle end,
                             std::vector<RadialShading::Stop> stops) {
    return {start, end, std::move(stops)};
}

const Rgba amber{0.91, 0.64, 0.24, 0.4}, blue{0.2, 0.4, 0.9, 0.85}, clear{0.91, 0.64, 0.24, 0};

// Every form of gradient, transform, shape and clip the rasteriser treats apart.
std::vector<Fill> fills() {
    auto disc = [](cairo_t* cr) { ellipse(cr, -1, -1, 2, 2); };
    auto box = [](cairo_t* cr) { cairo_rectangle(cr, 3.3, 7.6, 120.7, 90.2); };
    auto wide = [](cairo_t* cr) { ellipse(cr, -20, 10, 180, 130); };
    auto fractional = [](cairo_t* cr) { cairo_rectangle(cr, 20.37, 31.5, 180.21, 150.6); };
    auto rounded = [](cairo_t* cr) { roundedRect(cr, 15, 22, 230, 200, 19); };
    return {
        {"a unit disc stretched to a glow past the target's edge",
         matrix(440, 0, 0, 340, 60, 250),
         glow({{0, 0}, 0}, {{0, 0}, 1}, {{0, amber}, {0.7, clear}}),
         disc,
         {}},
        {"a ring over the whole target: its first stop past the start circle, its last short of the end",
         matrix(150, 0, 0, 130, 150, 130),
         glow({{0, 0}, 0}, {{0, 0}, 1}, {{0.3, blue}, {0.55, amber}, {0.8, clear}}),
         disc,
         {}},
        {"a glow whose widest rows lie below the target",
         matrix(223, 0, 0, 171, 50, 330),
         glow({{0, 0}, 0}, {{0, 0}, 1}, {{0, blue}, {0.9, clear}}),
         disc,
         {}},
        {"the first glow under a rounded clip", matrix(440, 0, 0, 340, 60, 250),
         glow({{0, 0}, 0}, {{0, 0}, 1}, {{0, amber}, {0.7, clear}}), disc, rounded},
        {"twice the size, a start circle and stops out of order", matrix(2, 0, 0, 2, 0.25, -3.5),
         glow({{60, 50}, 12}, {{60, 50}, 95}, {{0.8, blue}, {0, amber}, {1, clear}}), box, fractional},
        {"a focus inside the end circle",
         matrix(2.23, 0, 0, 1.71, -4.6, 3.2),
         glow({{70, 60}, 0}, {{55, 72}, 80}, {{0, blue}, {0.45, amber}, {1, blue}}),
         wide,
         {}},
        {"a focus outside it: a cone",
         matrix(2, 0, 0, 2, 0, 0),
         glow({{40, 60}, 30}, {{100, 60}, 10}, {{0, blue}, {1, amber}}),
         box,
         {}},
        {"moved by a hair short of whole pixels", matrix(1, 0, 0, 1, 4, -4.0001),
         glow({{90, 47}, 19}, {{98, 44}, 62}, {{0, amber}, {0.25, blue}, {0.25, amber}, {1, blue}}), wide,
         fractional},
        {"turned",
         matrix(2 * std::cos(0.6), 2 * std::sin(0.6), -2 * std::sin(0.6), 2 * std::cos(0.6), 150, 40),
         glow({{10, 20}, 0}, {{10, 20}, 70}, {{0, blue}, {1, clear}}),
         wide,
         {}},
        {"circles too large for the fixed point",
         matrix(1.5, 0, 0, 1.5, 10, 10),
         glow({{40, 40}, 20000}, {{40, 40}, 30000}, {{0, blue}, {1, amber}}),
         box,
         {}},
        {"all but transparent: nothing drawn",
         matrix(2, 0, 0, 2, 0, 0),
         glow({{60, 50}, 0}, {{60, 50}, 90}, {{0, {0.9, 0.8, 0.7, 0.003}}}),
         wide,
         {}},
        {"stops transparent to the last 65535th: nothing drawn",
         matrix(2, 0, 0, 2, 0, 0),
         glow({{60, 50}, 0}, {{60, 50}, 90}, {{0, {0.9, 0.8, 0.7, 255 / 65535.0}}, {1, clear}}),
         wide,
         {}},
        {"a 65535th more: drawn",
         matrix(2, 0, 0, 2, 0, 0),
         glow({{60, 50}, 0}, {{60, 50}, 90}, {{0, {0.9, 0.8, 0.7, 256 / 65535.0}}, {1, clear}}),
         wide,
         {}},
        {"a small glow fading to clear in a wide shape",
         matrix(2.5, 0, 0, 2.5, 3.3, 1.7),
         glow({{50, 40}, 0}, {{50, 40}, 24}, {{0, blue}, {0.6, clear}}),
         box,
         {}},
        {"a focus on the end circle",
         matrix(2, 0, 0, 2, 0, 0),
         glow({{30, 50}, 0}, {{70, 50}, 40}, {{0, blue}, {1, amber}}),
         box,
         {}},
        {"in a group under a clip, its surface moved", matrix(2.23, 0, 0, 1.71, -4.6, 3.2),
         glow({{70, 60}, 0}, {{55, 72}, 80}, {{0, blue}, {0.45, amber}, {1, blue}}), wide,
         [](cairo_t* cr) { cairo_rectangle(cr, 37, 21, 190, 170); }, true},
    };
}

// A background of every alpha, so that what is composited over it shows.
cairo_surface_t* background() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = (x * 7 + y * 3) & 0xFF;
            row[x] = a << 24 | (a * ((x & 3) + 1) / 4) << 16 | (a / 2) << 8 | a / 3;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void clipTo(cairo_t* cr, const Fill& fill) {
    if (fill.clip) {
        fill.clip(cr);
        cairo_clip(cr);
    }
}

// Cairo's own fill with the gradient, padded.
void cairoFill(cairo_t* cr, const Fill& fill) {
    cairo_set_matrix(cr, &fill.transform);
    fill.path(cr);
    const RadialShading::Gradient& g = fill.gradient;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(g.start.center.x, g.start.center.y, g.start.radius,
                                                           g.end.center.x, g.end.center.y, g.end.radius);
    for (const RadialShading::Stop& stop : g.stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_fill(cr);
}

void shadedFill(cairo_t* cr, const Fill& fill, const BandDrawing* bands) {
    cairo_set_matrix(cr, &fill.transform);
    fill.path(cr);
    fillRadialGradient(cr, fill.gradient, bands);
}

bool sameRows(cairo_surface_t* a, cairo_surface_t* b, int from, int to) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int stride = cairo_image_surface_get_stride(a);
    return std::memcmp(cairo_image_surface_get_data(a) + from * stride,
                       cairo_image_surface_get_data(b) + from * stride,
                       static_cast<std::size_t>((to - from) * stride)) == 0;
}

// Whether the fill comes out as Cairo's own, over the background, under its clip, through a group
// when it asks for one.
bool drawnAlike(const Fill& fill) {
    cairo_surface_t* pictures[2] = {background(), background()};
    for (int ours = 0; ours < 2; ++ours) {
        cairo_t* cr = cairo_create(pictures[ours]);
        clipTo(cr, fill);
        if (fill.inGroup) {
            cairo_push_group(cr);
        }
        if (ours) {
            shadedFill(cr, fill, nullptr);
        } else {
            cairoFill(cr, fill);
        }
        if (fill.inGroup) {
            cairo_identity_matrix(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
    }
    const bool alike = sameRows(pictures[0], pictures[1], 0, height);
    cairo_surface_destroy(pictures[0]);
    cairo_surface_destroy(pictures[1]);
    return alike;
}

// The shading reproduces the rasteriser's own fill with the gradient byte for byte: its transform in
// fixed point set for the fill's extents, its stops' order and interpolation, its test for a gradient
// it draws nothing of.
TEST(RadialFillTest, AGradientComesOutAsCairoFillsWithIt) {
    for (const Fill& fill : fills()) {
        SCOPED_TRACE(fill.name);
        EXPECT_TRUE(drawnAlike(fill));
    }
}

// Shaded with a platform's pool taking rows beside the drawing thread, every fill still comes out as
// Cairo fills with it.
TEST(RadialFillTest, AGradientShadedOnThePoolsThreadsComesOutAsCairoFillsWithIt) {
    releaseShadedGradients();
    const Platform platform(std::make_shared<ManualClock>());
    for (const Fill& fill : fills()) {
        SCOPED_TRACE(fill.name);
        EXPECT_TRUE(drawnAlike(fill));
    }
    releaseShadedGradients();
}

// The pixels shaded for a gradient are kept and composited again only for the very same gradient, the
// same transform and the same extents: each fill here follows one that differs from it in one of those
// alone, and still comes out as Cairo fills with it.
TEST(RadialFillTest, AGradientDrawnAgainTakesItsKeptPixelsOnlyWhenAllItsColoursDependOnIsAlike) {
    const Fill first = fills().front();
    std::vector<Fill> fillsInTurn{first, first};
    fillsInTurn.push_back(first);
    fillsInTurn.back().gradient.stops.front().color.g = 0.2;
    fillsInTurn.push_back(first);
    fillsInTurn.back().gradient.end.radius = 1.01;
    fillsInTurn.push_back(first);
    fillsInTurn.back().transform.x0 += 1;
    fillsInTurn.push_back(first);
    fillsInTurn.back().clip = [](cairo_t* cr) { cairo_rectangle(cr, 0, 0, 250, 260); };
    fillsInTurn.push_back(first);
    int turn = 0;
    for (const Fill& fill : fillsInTurn) {
        SCOPED_TRACE(turn++);
        EXPECT_TRUE(drawnAlike(fill));
    }
    releaseShadedGradients();
}

// However many glows are drawn, the pixels kept shaded stay within their budget, the latest kept; and
// none once the caches let go.
TEST(RadialFillTest, ThePixelsKeptShadedStayWithinTheirBudget) {
    releaseShadedGradients();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1200, 1200);
    for (int i = 0; i < 10; ++i) {
        cairo_t* cr = cairo_create(target);
        const cairo_matrix_t transform = matrix(2, 0, 0, 2, i, 0);
        cairo_set_matrix(cr, &transform);
        cairo_rectangle(cr, 0, 0, 600, 600);
        fillRadialGradient(cr, glow({{300, 300}, 0}, {{300, 300}, 400}, {{0, blue}, {1, amber}}), nullptr);
        cairo_destroy(cr);
        EXPECT_GT(shadedGradientBytes(), 0u);
        EXPECT_LE(shadedGradientBytes(), std::size_t{24} << 20) << "after " << i + 1 << " glows";
    }
    releaseShadedGradients();
    EXPECT_EQ(shadedGradientBytes(), 0u);
    cairo_surface_destroy(target);
}

// Drawn again in bands (from two rows before to two after, as a kept layer's damage is), a gradient's
// rows come out as in the whole drawing under the same clip, however the transform rounds and
// whatever the bands cut: its colours are the whole drawing's, each band filled under a rectangle of
// its own.
TEST(RadialFillTest, AGradientDrawnInBandsIsTheWholeDrawingInTheirRows) {
    struct Band {
        int y0, y1;
    };
    const Band bands[] = {{41, 77}, {150, 153}, {190, 231}};
    for (const Fill& fill : fills()) {
        SCOPED_TRACE(fill.name);
        cairo_surface_t* whole = background();
        cairo_t* cr = cairo_create(whole);
        clipTo(cr, fill);
        cairoFill(cr, fill);
        cairo_destroy(cr);
        cairo_surface_t* banded = background();
        cr = cairo_create(banded);
        for (const Band& band : bands) {
            cairo_rectangle(cr, 0, band.y0 - 2, width, band.y1 - band.y0 + 4);
        }
        cairo_clip(cr);
        {
            BandDrawing drawing(cr, std::nullopt);
            if (fill.clip) {
                fill.clip(cr);
                drawing.keepClip(cr);
                cairo_clip(cr);
            }
            shadedFill(cr, fill, &drawing);
        }
        cairo_destroy(cr);
        for (const Band& band : bands) {
            EXPECT_TRUE(sameRows(whole, banded, band.y0, band.y1)) << "rows " << band.y0 << " to " << band.y1;
        }
        cairo_surface_destroy(whole);
        cairo_surface_destroy(banded);
    }
}

} // namespace
} // namespace marlet::platform::ui
