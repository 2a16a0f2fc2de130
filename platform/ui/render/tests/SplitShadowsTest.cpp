#include "platform/ui/render/SplitShadows.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/ShadowPatches.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class SplitShadowsTest : public testing::PlatformTest {};

// A card of a translucent fill over a backdrop with what lies over it: a line of text, a badge with a
// shadow of its own, a dot and (unless `edge` is off) an outline at its edge; the text runs across the card
// when `dense`, else the card is empty but near its top corner. Its shadows are any of a glow, the settings
// kit's pair, and an offset off the grid; it may be cut by a clip. The fill is given as one colour (the
// card's shadows then split by it) or as a gradient of that colour alone, which draws the same
// pixels but names no colour, so the card takes the layer drawn whole.
struct CardLook {
    bool splits = true;
    bool dense = false;
    bool glow = false;
    bool pair = true;
    bool offGrid = false;
    bool clipped = false;
    bool edge = true;
    double dotY = 130;
    std::string side = "Words";
    Color fill = Color::white().opacity(0.62);
    bool operator==(const CardLook&) const = default;
};

struct Card {
    Published<CardLook>* look;
    bool operator==(const Card&) const = default;

    View body() const {
        const CardLook& l = look->get();
        const Color tint = Color::hex(0xE8A33D);
        const std::string text =
            l.dense ? "Hold right Command and talk, the text lands where you type" : "Dictation";
        View content =
            ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::clear()).frame(260, 180),
                                             Text::verbatim(text)
                                                 .font(Font::system(12))
                                                 .frame(l.dense ? 240 : 90, 40, Alignment::topLeading())
                                                 .offset(12, 10),
                                             Shape::roundedRectangle(4)
                                                 .fill(Color::white().opacity(0.5))
                                                 .frame(40, 16)
                                                 .shadow(Color::black().opacity(0.2), 4, 0, 2)
                                                 .offset(12, 56),
                                             Shape::circle().fill(tint).frame(8, 8).offset(20, l.dotY)});
        const Shape shape = Shape::roundedRectangle(16);
        View card = content.background(
            shape.fill(l.splits ? Paint(l.fill) : Paint(LinearGradient{Gradient::colors({l.fill, l.fill})})));
        if (l.edge) {
            card = card.overlay(shape.strokeBorder(Color::white().opacity(0.7), {.lineWidth = 0.5}));
        }
        if (l.glow) {
            card = card.shadow(tint.opacity(0.26), 11);
        }
        if (l.pair) {
            card = card.shadow(Color::hex(0x10232C).opacity(0.25), 12, 0, 8)
                       .shadow(Color::hex(0x10232C).opacity(0.04), 1, 0, 1);
        }
        if (l.offGrid) {
            card = card.shadow(Color::black().opacity(0.3), 6, 0, 0.25);
        }
        card = card.accessibilityIdentifier("card").padding(30);
        if (l.clipped) {
            card = card.frame(320, 200, Alignment::topLeading()).clipShape(Shape::rectangle());
        }
        return ZStack(
                   Alignment::topLeading(),
                   {Shape::rectangle().fill(
                        LinearGradient{Gradient::colors({Color::hex(0xDDE8EE), Color::hex(0xF4E9DA)}),
                                       UnitPoint::topLeading(), UnitPoint::bottomTrailing()}),
                    VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                           {card, Text::verbatim(l.side).font(Font::system(11)).padding({.leading = 40})})})
            .frame(340, 280, Alignment::topLeading());
    }
};

constexpr Size cardSize{340, 280};

Bitmap firstDrawing(const CardLook& look, double scale) {
    LayerCache::current().clear();
    Published<CardLook> published{look};
    return ImageRenderer(Card{&published}).render(cardSize, scale, Color::white());
}

// An image kept for the thread that the stage before painted over is handed to the next stage of its
// size cleared, both ARGB and A8: what a layer composes in it starts clear.
TEST_F(SplitShadowsTest, AStageTakesTheImageKeptForTheThreadClear) {
    for (const cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_A8}) {
        SCOPED_TRACE(format);
        unsigned char* kept = nullptr;
        {
            const SplitShadows::Stage before(40, 30, format);
            cairo_t* cr = cairo_create(before.image());
            cairo_set_source_rgba(cr, 1, 0, 0, 1);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(before.image());
            kept = cairo_image_surface_get_data(before.image());
        }
        const SplitShadows::Stage next(40, 30, format);
        ASSERT_EQ(cairo_image_surface_get_data(next.image()), kept) << "the same pixels, kept for the thread";
        cairo_surface_t* image = next.cleared();
        cairo_surface_flush(image);
        const unsigned char* pixels = cairo_image_surface_get_data(image);
        const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(image)) * 30;
        EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](unsigned char byte) { return byte == 0; }));
    }
}

// Each of a card's shadows is its fill's (the stack's patch) where the rest of the card casts nothing
// more, and blurred from the drawing around the rest: the picture is the one a layer made with its
// stages shows, for a card that splits and one whose rest lies all over it, for one shadow or a stack of
// three, under a clip, at either scale. A fill of another alpha than the card's (one dropped or
// doubled) differs from the drawing all over, and no level could split.
TEST_F(SplitShadowsTest, ACardOfATranslucentFillCastsTheShadowsALayerMadeWithItsStagesCasts) {
    struct Case {
        const char* name;
        CardLook look;
        double scale;
        int levelsSplit;
    };
    const std::vector<Case> cases = {
        {"a pair over a card near empty", {}, 2, 2},
        {"a glow and a pair", {.glow = true}, 2, 3},
        {"one glow", {.glow = true, .pair = false}, 2, 1},
        {"a pair over text all across", {.dense = true}, 2, 0},
        {"a pair under a clip", {.clipped = true}, 2, 2},
        {"a pair at one pixel a point", {}, 1, 0},
        {"a dark card", {.edge = false, .fill = Color::hex(0xC4E4F0).opacity(0.06)}, 2, 2},
    };
    for (const Case& c : cases) {
        const std::uint64_t built = SplitShadows::current().built();
        const std::uint64_t split = SplitShadows::current().levelsSplit();
        const Bitmap splitDrawing = firstDrawing(c.look, c.scale);
        // The badge's shadow is its fill's alone.
        EXPECT_EQ(SplitShadows::current().built(), built + 2) << c.name;
        EXPECT_EQ(SplitShadows::current().levelsSplit(), split + c.levelsSplit + 1) << c.name;

        CardLook whole = c.look;
        whole.splits = false;
        const std::uint64_t layers = KeptLayer::built();
        const Bitmap wholeDrawing = firstDrawing(whole, c.scale);
        EXPECT_GT(KeptLayer::built(), layers) << c.name;
        EXPECT_TRUE(samePixelsWithin(splitDrawing, wholeDrawing, 2)) << c.name;
    }
}

// A shadow moved by part of a device pixel samples its mask between pixels: such a card's layer is
// made as any other (only its badge's is made from its fill's masks), and shows the same.
TEST_F(SplitShadowsTest, AShadowMovedByPartOfAPixelMakesTheLayerAsAnyOther) {
    const std::uint64_t built = SplitShadows::current().built();
    const Bitmap split = firstDrawing({.pair = false, .offGrid = true}, 2);
    EXPECT_EQ(SplitShadows::current().built(), built + 1);
    EXPECT_TRUE(samePixels(split, firstDrawing({.splits = false, .pair = false, .offGrid = true}, 2)));
}

// A card drawn again (what lies beside it changed, within its shadows' reach) composites the image
// kept: nothing is made or blurred again, and the frame shows what a first drawing shows.
TEST_F(SplitShadowsTest, ACardDrawnAgainCompositesItsImage) {
    LayerCache::current().clear();
    Published<CardLook> look{CardLook{}};
    ImageRenderer renderer(Card{&look});
    (void)renderer.render(cardSize, 2, Color::white());
    (void)renderer.render(cardSize, 2, Color::white());
    const std::uint64_t built = SplitShadows::current().built();
    const std::uint64_t patches = ShadowPatches::current().built();
    CardLook changed = look.get();
    changed.side = "Days";
    look.set(changed);
    const Bitmap redrawn = renderer.render(cardSize, 2, Color::white());
    const Damage& damage = renderer.backing().lastDamage();
    ASSERT_FALSE(damage.isEmpty());
    EXPECT_LT(damage.rows(560), 200) << "only the rows beside the card";
    EXPECT_EQ(SplitShadows::current().built(), built);
    EXPECT_EQ(ShadowPatches::current().built(), patches);
    EXPECT_TRUE(samePixels(redrawn, firstDrawing(changed, 2)));
}

// A card whose content changes from one frame to the next is made with its stages from then on, as
// any layer, and drawn again in part; every frame shows what a first drawing shows.
TEST_F(SplitShadowsTest, ACardWhoseContentChangesKeepsItsStages) {
    LayerCache::current().clear();
    Published<CardLook> look{CardLook{}};
    ImageRenderer renderer(Card{&look});
    const std::uint64_t built = SplitShadows::current().built();
    (void)renderer.render(cardSize, 2, Color::white());
    EXPECT_EQ(SplitShadows::current().built(), built + 2) << "the card's image and its badge's";
    Node* card = findByIdentifier(*renderer.graph().root(), "card");
    ASSERT_TRUE(card && card->keptLayer);
    EXPECT_EQ(card->keptLayer->redraws(), 1);
    struct Frame {
        double dotY;
        int redraws;
        int inPart;
    };
    for (const Frame& f : {Frame{140, 2, 0}, Frame{150, 3, 1}, Frame{120, 4, 2}}) {
        CardLook changed = look.get();
        changed.dotY = f.dotY;
        look.set(changed);
        const Bitmap shown = renderer.render(cardSize, 2, Color::white());
        EXPECT_EQ(card->keptLayer->redraws(), f.redraws) << f.dotY;
        EXPECT_EQ(card->keptLayer->redrawsInPart(), f.inPart) << f.dotY;
        EXPECT_TRUE(samePixels(shown, firstDrawing(changed, 2))) << f.dotY;
    }
}

// A card a scroll view shows through a shorter frame, yet within a tile of it either way, is kept whole
// (LayerTiles), and so takes its shadows from its fill's masks as any card kept whole does; it shows
// what a card made with its stages shows there.
TEST_F(SplitShadowsTest, ACardTallerThanItsScrollViewYetKeptWholeSplitsItsShadows) {
    auto scrolled = [](const CardLook& look) {
        LayerCache::current().clear();
        Published<CardLook> published{look};
        ImageRenderer renderer(ScrollView({.showsIndicators = false}, Card{&published}));
        return renderer.render({cardSize.width, 150}, 2, Color::white());
    };
    const std::uint64_t built = SplitShadows::current().built();
    const Bitmap split = scrolled({});
    EXPECT_EQ(SplitShadows::current().built(), built + 2) << "the card's image and its badge's";
    EXPECT_TRUE(samePixelsWithin(split, scrolled({.splits = false}), 2));
}

// The images a stack is composed in go with the drawing caches.
TEST_F(SplitShadowsTest, TheDrawingCachesLetGoOfTheImagesStacksAreComposedIn) {
    (void)firstDrawing({}, 2);
    EXPECT_GT(SplitShadows::current().bytes(), 0u);
    DrawingCaches::release();
    EXPECT_EQ(SplitShadows::current().bytes(), 0u);
}

} // namespace
} // namespace marlet::platform::ui
