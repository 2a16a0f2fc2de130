/*
 * Shadows composited from stored blurred patches are compared here with shadows blurred in full,
 * and the work spent on them is counted. One test draws an outline's shadow twice, through a mask
 * as large as the picture and through the patch cache, and compares the bitmaps. The other renders
 * a stack of shadowed cards, changes one model value and renders again, reading the counters of
 * masks and layers built around that last drawing. The caches are reached through `current()` and
 * outlive a single drawing, so they are cleared before a count or a fresh picture that must not
 * lean on earlier work.
 */
#include "platform/ui/render/ShadowPatches.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/Silhouette.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cairo.h>
#include <functional>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class ShadowPatchesTest : public testing::PlatformTest {};

// An outline's shadow composited from its patch is, pixel for pixel, the outline filled into a mask of the
// whole picture, blurred whole and composited under the fill: small outlines (blurred whole), long ones (a
// patch stretched), each way, with either kind of corner or one round corner alone, a blur reduced before it
// is blurred, a place off the pixel grid, a moved shadow and either scale.
TEST_F(ShadowPatchesTest, AShadowFromAPatchIsTheShadowOfTheWholeOutline) {
    // `frame`, `radius` and `offset` are in points; `scale` is pixels to a point, and the
    // reference drawing multiplies by it by hand.
    struct Case {
        const char* name;
        Shape shape;
        Rect frame;
        double radius;
        Point offset;
        double scale;
    };
    const Shape continuous = Shape::roundedRectangle(12, CornerStyle::continuous);
    // Four unequal radii keep the corners from standing in for one another, so a patch that took
    // one corner for all would show.
    const Shape bubble = Shape::custom("bubble", [](const Rect& frame) {
        Path path;
        path.addRoundedRect(frame, CornerRadii{18, 2, 2, 2}, CornerStyle::continuous);
        return path;
    });
    const std::vector<Case> cases = {
        {"a small card", continuous, {{20, 20}, {30, 24}}, 4, {0, 2}, 2},
        {"a wide card", continuous, {{20, 20}, {300, 40}}, 4, {0, 2}, 2},
        {"a tall card", continuous, {{20, 20}, {60, 260}}, 4, {0, 2}, 2},
        {"a large card", Shape::roundedRectangle(8), {{30, 30}, {280, 220}}, 12, {0, 8}, 2},
        {"a card off the grid", continuous, {{20.25, 20.1}, {250.5, 101.3}}, 12, {0, 8}, 2},
        {"a fine shadow", continuous, {{20, 20}, {240, 90}}, 1, {0, 1}, 2},
        {"a card at one pixel a point", continuous, {{20, 20}, {260, 120}}, 12, {3, 8}, 1},
        {"a capsule", Shape::capsule(), {{20, 20}, {200, 30}}, 6, {0, 3}, 2},
        {"a rectangle", Shape::rectangle(), {{24, 24}, {220, 140}}, 12, {0, 6}, 2},
        {"a circle", Shape::circle(), {{30, 30}, {18, 18}}, 1, {0, 1}, 2},
        {"a shadow moved by part of a pixel", continuous, {{20, 20}, {240, 90}}, 6, {0.3, 1.7}, 2},
        {"a card with one round corner", bubble, {{20, 20}, {260, 90}}, 4, {0, 2}, 2},
    };
    const Rgba color{0, 0, 0, 0.3};
    for (const Case& c : cases) {
        const Path path = c.shape.path(c.frame);
        // The 60 points past the frame leave room for the blur and the offset: a wide card ending
        // at x = 320 gets a picture 380 points wide, 760 pixels at scale 2.
        const Size size{c.frame.maxX() + 60, c.frame.maxY() + 60};
        Bitmap whole = drawToBitmap(size, c.scale, [&](Canvas& canvas) {
            cairo_surface_t* target = cairo_get_target(canvas.cairo());
            cairo_surface_t* mask =
                cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(target),
                                           cairo_image_surface_get_height(target));
            cairo_t* cr = cairo_create(mask);
            // The mask's context starts without the canvas's scale, so it is set here for the
            // outline to land on the same pixels as the fill below.
            cairo_scale(cr, c.scale, c.scale);
            Canvas filling(cr, c.scale);
            filling.fill(path, Color::black(), c.frame);
            cairo_destroy(cr);
            // The blur works in pixels on half the shadow's radius: radius 12 at scale 2 gives 12,
            // at scale 1 gives 6.
            reducedGaussianBlur(mask, c.radius / 2 * c.scale);
            cairo_save(canvas.cairo());
            // The mask is already in pixels, so the scale must be off or it would be enlarged
            // again. The offset is therefore scaled by hand: {0.3, 1.7} at scale 2 moves the mask
            // by 0.6 and 3.4 pixels.
            cairo_identity_matrix(canvas.cairo());
            cairo_set_source_rgba(canvas.cairo(), color.r, color.g, color.b, color.a);
            cairo_mask_surface(canvas.cairo(), mask, c.offset.x * c.scale, c.offset.y * c.scale);
            cairo_restore(canvas.cairo());
            cairo_surface_destroy(mask);
            canvas.fill(path, Color::white(), c.frame);
        });
        // The small, wide and tall cards share corners, radius and scale; without clearing, a
        // later one could find a patch ready and the count below would not rise by one.
        ShadowPatches::current().clear();
        const std::uint64_t blurred = ShadowPatches::current().built();
        Bitmap patched = drawToBitmap(size, c.scale, [&](Canvas& canvas) {
            canvas.drawShadowOf(*deviceOutline(canvas.cairo(), *path.outline()), color, c.radius, c.offset);
            canvas.fill(path, Color::white(), c.frame);
        });
        EXPECT_TRUE(samePixels(whole, patched)) << c.name;
        EXPECT_EQ(ShadowPatches::current().built(), blurred + 1) << c.name;
    }
}

// Cards with the settings kit's pair of shadows, one of them holding a stage whose text and bar are
// a model's value.
struct StagedCards {
    // The defaulted equality compares these pointers, not the values behind them, so two views
    // over the same models stay equal after a `set`. The models must outlive the renderer holding
    // the view.
    Published<int>* moment;
    Published<Color>* shadow;
    Published<double>* width;
    bool operator==(const StagedCards&) const = default;

    static View card(View content, Color shadow) {
        return content.padding(12)
            .background(Shape::roundedRectangle(12, CornerStyle::continuous).fill(Color::white()))
            .shadow(shadow, 12, 0, 6)
            .shadow(Color::black().opacity(0.06), 1, 0, 1);
    }
    // The stage's fixed 150 by 60 frame keeps its card's outline the same while the bar grows from
    // 30 to 50 points as `moment` goes from 1 to 3. `width` reaches the first card alone.
    View body() const {
        const int at = moment->get();
        View stage =
            VStack({.spacing = 6}, {Text::verbatim("Step " + std::to_string(at)).font(Font::system(13)),
                                    Shape::capsule().fill(Color::hex(0x3366CC)).frame(20.0 + 10 * at, 8)})
                .frame(150, 60, Alignment::topLeading());
        return VStack({.spacing = 16},
                      {card(Text::verbatim("Words").font(Font::system(13)).frame(width->get(), 30),
                            shadow->get()),
                       card(stage, shadow->get()),
                       card(Text::verbatim("Days").font(Font::system(13)).frame(150, 30), shadow->get())})
            .padding(20);
    }
};

constexpr Size stagedSize{260, 340};

// A frame in which only the stage changes blurs no mask and builds no layer again, and shows what a
// first drawing shows; a shadow of another colour or a card of another size is drawn anew, the colour
// from the same mask.
TEST_F(ShadowPatchesTest, OnlyAChangedShadowIsDrawnAgainAndOnlyNewCornersAreBlurred) {
    struct Case {
        const char* name;
        std::function<void(Published<int>&, Published<Color>&, Published<double>&)> change;
        std::uint64_t masksBlurred;
    };
    // A narrower card needs no new mask because its corners and blur are unchanged: 144 points
    // wide with its padding instead of 174, it is still served by the stored patch.
    const std::vector<Case> cases = {
        {"the stage alone", [](auto& m, auto&, auto&) { m.set(3); }, 0},
        {"the shadow's colour", [](auto&, auto& s, auto&) { s.set(Color::hex(0x3366CC).opacity(0.3)); }, 0},
        {"a card's size", [](auto&, auto&, auto& w) { w.set(120); }, 0},
    };
    for (const Case& c : cases) {
        LayerCache::current().clear();
        ShadowPatches::current().clear();
        Published<int> moment{1};
        Published<Color> shadow{Color::black().opacity(0.12)};
        Published<double> width{150};
        ImageRenderer kept(StagedCards{&moment, &shadow, &width});
        (void)kept.render(stagedSize, 2, Color::white());
        // A second drawing precedes the counts, so whatever the first two build is left out of
        // them.
        Bitmap before = kept.render(stagedSize, 2, Color::white());
        const std::uint64_t blurred = ShadowPatches::current().built();
        const std::uint64_t layers = KeptLayer::built();
        c.change(moment, shadow, width);
        Bitmap after = kept.render(stagedSize, 2, Color::white());
        EXPECT_EQ(ShadowPatches::current().built(), blurred + c.masksBlurred) << c.name;
        EXPECT_EQ(KeptLayer::built(), layers) << c.name;

        // The counts are checked before this point, since the fresh drawing has to build its masks
        // again. Cleared caches and separate models holding the changed values keep it from
        // reusing anything of the kept renderer's.
        LayerCache::current().clear();
        ShadowPatches::current().clear();
        Published<int> freshMoment{moment.get()};
        Published<Color> freshShadow{shadow.get()};
        Published<double> freshWidth{width.get()};
        ImageRenderer fresh(StagedCards{&freshMoment, &freshShadow, &freshWidth});
        EXPECT_TRUE(samePixels(after, fresh.render(stagedSize, 2, Color::white()))) << c.name;
        // The change must be visible, or counts that stand still would prove nothing.
        EXPECT_FALSE(samePixels(after, before)) << c.name;
    }
}

} // namespace
} // namespace marlet::platform::ui
