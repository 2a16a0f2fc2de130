#include "platform/ui/render/SizedPictures.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cairo.h>
#include <cmath>
#include <memory>
#include <vector>

namespace marlet::platform::ui {
namespace {

class SizedPicturesTest : public testing::PlatformTest {};

// A picture of soft discs and hard edges, translucent at its rim, as an orb's artwork is.
std::shared_ptr<Bitmap> artwork(int side) {
    auto picture = std::make_shared<Bitmap>(side, side);
    cairo_t* cr = cairo_create(picture->surface());
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(side / 2.0, side / 2.0, 0, side / 2.0, side / 2.0, side / 2.0);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.2, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.2, 0.4, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_rectangle(cr, side * 0.3, side * 0.3, side * 0.05, side * 0.4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture->surface());
    return picture;
}

// The picture painted over a backdrop at `origin`, stretched by `stretch`, at `scale` device pixels a
// point: through the canvas, or straight, filtered anew.
Bitmap painted(const Bitmap& picture, Point origin, double stretch, double scale, bool straight) {
    return drawToBitmap({60, 60}, scale, [&](Canvas& canvas) {
        cairo_t* cr = canvas.cairo();
        cairo_set_source_rgb(cr, 0.9, 0.95, 1);
        cairo_paint(cr);
        if (straight) {
            cairo_save(cr);
            cairo_translate(cr, origin.x, origin.y);
            cairo_scale(cr, stretch, stretch);
            cairo_set_source_surface(cr, picture.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            canvas.drawSurface(picture.surface(), origin, stretch, stretch);
        }
    });
}

// A picture drawn from the one kept at its size shows what filtering it anew shows, drawn small or
// large, on the pixel grid or off it, at either scale: the first time and again from what was kept;
// one drawn small off the grid but for rounding (its filter steps from the kept image's corner).
TEST_F(SizedPicturesTest, APictureKeptAtItsSizeShowsWhatFilteringItAnewShows) {
    struct Case {
        const char* name;
        int side;
        Point origin;
        double stretch;
        double scale;
        int rounding;
    };
    const std::vector<Case> cases = {
        {"drawn small", 720, {10, 12}, 40.0 / 720, 2, 0},
        {"drawn small off the grid", 720, {10.3, 12.45}, 33.0 / 720, 2, 1},
        {"drawn large", 24, {5, 5}, 1.7, 2, 0},
        {"drawn large off the grid", 24, {5.25, 4.6}, 1.3, 1, 0},
        {"one pixel a point, moved by part of one", 40, {7.5, 3.25}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Bitmap> picture = artwork(c.side);
        const Bitmap anew = painted(*picture, c.origin, c.stretch, c.scale, true);
        const std::uint64_t made = SizedPictures::current().made();
        EXPECT_TRUE(
            samePixelsWithin(painted(*picture, c.origin, c.stretch, c.scale, false), anew, c.rounding))
            << c.name;
        EXPECT_TRUE(
            samePixelsWithin(painted(*picture, c.origin, c.stretch, c.scale, false), anew, c.rounding))
            << c.name << ", kept";
        EXPECT_EQ(SizedPictures::current().made(), made + 1) << c.name;
    }
}

// A picture is kept by what it is, its size on the device and its place within a pixel: the same
// again filters nothing, a move by whole pixels neither; another size, place within a pixel or
// picture is filtered anew; one drawn pixel for pixel is painted as it is, nothing kept. The drawing caches
// let all of it go.
TEST_F(SizedPicturesTest, APictureIsKeptByItsSizeAndPlaceWithinAPixel) {
    const std::shared_ptr<Bitmap> orb = artwork(720);
    const std::shared_ptr<Bitmap> other = artwork(720);
    const double small = 40.0 / 720;
    (void)painted(*orb, {10, 12}, small, 2, false);
    struct Case {
        const char* name;
        const Bitmap* picture;
        Point origin;
        double stretch;
        double scale;
        bool filtered;
    };
    const std::vector<Case> cases = {
        {"the same again", orb.get(), {10, 12}, small, 2, false},
        {"moved by whole pixels", orb.get(), {13.5, 8}, small, 2, false},
        {"moved within a pixel", orb.get(), {10.25, 12}, small, 2, true},
        {"another size", orb.get(), {10, 12}, small * 1.5, 2, true},
        {"another scale", orb.get(), {10, 12}, small, 1, true},
        {"another picture", other.get(), {10, 12}, small, 2, true},
        {"drawn pixel for pixel, nothing to keep", other.get(), {10, 12}, 1, 1, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t made = SizedPictures::current().made();
        (void)painted(*c.picture, c.origin, c.stretch, c.scale, false);
        EXPECT_EQ(SizedPictures::current().made(), made + (c.filtered ? 1 : 0)) << c.name;
    }
    EXPECT_GT(SizedPictures::current().size(), 0u);
    DrawingCaches::release();
    EXPECT_EQ(SizedPictures::current().size(), 0u);
    const std::uint64_t made = SizedPictures::current().made();
    (void)painted(*orb, {10, 12}, small, 2, false);
    EXPECT_EQ(SizedPictures::current().made(), made + 1) << "let go, the picture is filtered anew";
}

// Past their budget the least recently used pictures go, the one just drawn kept even alone past it:
// pictures drawn large enough that two of them fill more than the budget leave one kept, and each
// comes out as filtering it anew shows but for rounding (stretched 70 times, its filter steps from the
// kept image's corner); drawn again, the one kept filters nothing.
TEST_F(SizedPicturesTest, PastTheirBudgetTheLeastRecentlyUsedPicturesGo) {
    DrawingCaches::release();
    SizedPictures& kept = SizedPictures::current();
    struct Case {
        const char* name;
        double stretch; // a 24-pixel picture drawn this much larger, at one pixel a point
    };
    // 1700 pixels a side take about 11 MiB, more than half the budget; 2200 about 18.5, all of it.
    const std::vector<Case> cases = {{"a first large picture", 1700.0 / 24},
                                     {"a second, past the budget with the first", 1700.0 / 24},
                                     {"a third alone past the budget", 2200.0 / 24}};
    for (const Case& c : cases) {
        const std::shared_ptr<Bitmap> picture = artwork(24);
        EXPECT_TRUE(samePixelsWithin(painted(*picture, {-300, -300}, c.stretch, 1, false),
                                     painted(*picture, {-300, -300}, c.stretch, 1, true), 1))
            << c.name;
        EXPECT_EQ(kept.size(), 1u) << c.name << ": the one just drawn alone";
        const std::uint64_t made = kept.made();
        (void)painted(*picture, {-300, -300}, c.stretch, 1, false);
        EXPECT_EQ(kept.made(), made) << c.name << ": kept";
    }
    DrawingCaches::release();
    EXPECT_EQ(kept.bytes(), 0u);
}

} // namespace
} // namespace marlet::platform::ui
