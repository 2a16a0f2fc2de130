#include "platform/ui/render/LayerTiles.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/KeptPixels.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/RadialFill.hpp"
#include "platform/ui/render/SizedPictures.hpp"
#include "platform/ui/render/SplitShadows.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class LayerTilesTest : public testing::PlatformTest {};

constexpr Size tilesViewport{200, 150};
constexpr double tilesScale = 2;

// A list card as the settings pages have it, taller than the viewport many times over: rows of text,
// every third on a plate of its own, on a translucent fill (so its shadows are cast by all it draws,
// not by an outline), with a hairline edge and the kit's pair of shadows; or with an opacity between
// them, or the pair clipped by the card's own shape.
struct TallCardLook {
    std::vector<std::string> rows;
    std::size_t markedRow = 0;
    Color mark = Color::black(); // the colour of the marked row's text
    bool opacityBetween = false;
    bool clippedByItsShape = false;
    double shadowY = 8; // how far down the card's shadow falls
    bool glow = false;  // the plates filled with a radial gradient
    // Every seventh row ends under a badge of a translucent fill with a shadow of its own, showing this
    // picture drawn small.
    std::shared_ptr<const Bitmap> badgePicture{};
    bool operator==(const TallCardLook&) const = default;

    static TallCardLook ofRows(int count) {
        TallCardLook look;
        for (int i = 0; i < count; ++i) {
            look.rows.push_back("Snippet " + std::to_string(i) + " copied from the browser");
        }
        return look;
    }
};

struct TallCard {
    Published<TallCardLook>* look;
    bool operator==(const TallCard&) const = default;

    View body() const {
        const TallCardLook& l = look->get();
        std::vector<View> lines;
        for (std::size_t i = 0; i < l.rows.size(); ++i) {
            View line =
                Text::verbatim(l.rows[i])
                    .font(Font::system(12))
                    .foreground(i == l.markedRow ? l.mark : Color::black())
                    .frame({.maxWidth = infinity, .minHeight = 30, .alignment = Alignment::leading()});
            if (l.badgePicture && i % 7 == 3) {
                line =
                    line.overlay(Image::bitmap(l.badgePicture, "orb")
                                     .resizable()
                                     .frame(16, 16)
                                     .padding(3)
                                     .background(Shape::roundedRectangle(5).fill(Color::white().opacity(0.5)))
                                     .shadow(Color::black().opacity(0.2), 4, 0, 2),
                                 Alignment::trailing());
            }
            const Paint plate =
                l.glow ? Paint(RadialGradient{
                             Gradient::colors({Color::hex(0xF6D7A7), Color::hex(0xDDE6F4).opacity(0.4)}),
                             UnitPoint::center(), 0, 90})
                       : Paint(Color::hex(0xDDE6F4));
            lines.push_back(i % 3 == 0 ? line.background(Shape::roundedRectangle(6).fill(plate)) : line);
        }
        Shape card = Shape::roundedRectangle(12);
        View inner = VStack({.spacing = 0}, std::move(lines))
                         .padding(12)
                         .frame(160, std::nullopt)
                         .background(card.fill(Color::white().opacity(0.62)))
                         .overlay(card.strokeBorder(Color::hex(0x336699), {.lineWidth = 0.5}))
                         .shadow(Color::black().opacity(0.12), 12, 0, l.shadowY);
        View pair =
            (l.opacityBetween ? inner.opacity(0.9) : inner).shadow(Color::black().opacity(0.06), 1, 0, 1);
        return (l.clippedByItsShape ? pair.clipShape(card) : pair)
            .accessibilityIdentifier("card")
            .padding(20);
    }
};

View scrolledCard(Published<TallCardLook>& look) {
    return ScrollView({.showsIndicators = false}, TallCard{&look});
}

// The same card drawn whole, out of any scroll view, from the same corner.
Bitmap drawnWhole(const TallCardLook& look) {
    LayerCache::current().clear();
    Published<TallCardLook> same{look};
    ImageRenderer whole(
        ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::clear()), TallCard{&same}}));
    return whole.render(
        {tilesViewport.width, 30.0 * static_cast<double>(look.rows.size()) + 80 + look.shadowY}, tilesScale,
        Color::white());
}

ScrollState& scrollStateOf(ImageRenderer& renderer) {
    return findAll(*renderer.graph().root(), [](const Node& n) { return n.dataIf<ScrollState>(); })
        .front()
        ->data<ScrollState>();
}

const KeptLayer& layerOf(ImageRenderer& renderer) {
    return *findByIdentifier(*renderer.graph().root(), "card")->keptLayer;
}

Bitmap scrolledTo(ImageRenderer& renderer, double offset) {
    renderer.graph().layout(ProposedSize::of(tilesViewport));
    scrollStateOf(renderer).offset = offset;
    return renderer.render(tilesViewport, tilesScale, Color::white());
}

// What a first drawing of the card scrolled to `offset` shows, with nothing kept before.
Bitmap freshAt(const TallCardLook& look, double offset) {
    LayerCache::current().clear();
    Published<TallCardLook> same{look};
    ImageRenderer fresh(scrolledCard(same));
    return scrolledTo(fresh, offset);
}

// A card taller than its scroll view holds tiles, not its whole drawing, and each tile's pixels are
// the rows of the whole drawing's: the whole shape's shadows cut to the tile, at the top, the bottom,
// rows between two tiles and half a point down (a whole device pixel), with its shadows stacked in one
// layer, an opacity between them, its shape clipping them, or its shadow cast more than a tile down
// (the first tiles' rows then sample none of the shadow's mask).
TEST_F(LayerTilesTest, ATallCardShowsTheRowsOfItsWholeDrawingFromTilesOfWhatIsSeen) {
    struct Look {
        const char* name;
        bool opacityBetween;
        bool clipped;
        double shadowY;
    };
    const Look looks[] = {{"the pair in one layer", false, false, 8},
                          {"an opacity between", true, false, 8},
                          {"clipped by its shape", false, true, 8},
                          {"its shadow cast far down", false, false, 300}};
    const double offsets[] = {0, 333.5, 640, 1114}; // 1114: the bottom
    for (const Look& l : looks) {
        TallCardLook look = TallCardLook::ofRows(40);
        look.opacityBetween = l.opacityBetween;
        look.clippedByItsShape = l.clipped;
        look.shadowY = l.shadowY;
        const Bitmap whole = drawnWhole(look);
        for (double offset : offsets) {
            LayerCache::current().clear();
            Published<TallCardLook> shown{look};
            ImageRenderer scrolled(scrolledCard(shown));
            const Bitmap cut = scrolledTo(scrolled, offset);
            ASSERT_GE(whole.height(), cut.height() + static_cast<int>(offset * tilesScale)) << l.name;
            EXPECT_TRUE(samePixels(cut, whole, static_cast<int>(offset * tilesScale)))
                << l.name << ", scrolled to " << offset;
            const KeptLayer& layer = layerOf(scrolled);
            EXPECT_GT(layer.tilesHeld(), 0u) << l.name << ", scrolled to " << offset;
            EXPECT_LE(layer.tilesHeld(), 4u)
                << l.name << ", scrolled to " << offset << ": what is seen, not all";
        }
    }
}

// A card that fits within its scroll view and a tile either way is kept whole, as a card out of any
// scroll view is; one taller is kept in tiles. A card that grows past that gives its whole drawing to
// the cache and holds tiles, and one that shrinks back gives its tiles to the cache and holds its whole
// drawing: the cache alone keeps what the view no longer holds.
TEST_F(LayerTilesTest, ACardTallerThanItsScrollViewByMoreThanATileEitherWayIsKeptInTiles) {
    struct Case {
        int rows;
        bool tiled;
    };
    // 150 points seen, 128 a tile: 8 rows make a card about 330 points high with its shadows, 14 rows
    // about 510.
    const Case cases[] = {{8, false}, {14, true}, {40, true}, {8, false}};
    LayerCache& cache = LayerCache::current();
    cache.clear();
    Published<TallCardLook> look{TallCardLook::ofRows(cases[0].rows)};
    ImageRenderer scrolled(scrolledCard(look));
    bool wasTiled = false;
    for (const Case& c : cases) {
        const TallCardLook changed = TallCardLook::ofRows(c.rows);
        look.set(changed);
        const std::size_t alone = cache.bytes();
        const Bitmap shown = scrolledTo(scrolled, 20);
        EXPECT_EQ(layerOf(scrolled).tilesHeld() > 0, c.tiled) << c.rows << " rows";
        if (c.tiled != wasTiled) {
            EXPECT_GT(cache.bytes(), alone) << c.rows << " rows: what it held before is the cache's alone";
        }
        EXPECT_TRUE(samePixels(shown, freshAt(changed, 20))) << c.rows << " rows";
        wasTiled = c.tiled;
    }
}

// Scrolling down draws the tiles that come into view and only those; the tiles seen stay (held, or in
// the cache once far from view), so scrolling back draws nothing; each frame shows what a first
// drawing there shows. The tiles are 128 points high from the top of the card's outer shadow, 14
// points above the content: a view from 0 to 150 points meets the first two. Back at 768 and at 192,
// pictures the window keeps of the last frames, the picture is put back and no tile is looked at: back
// at 0 the layer holds only the tiles seen there.
TEST_F(LayerTilesTest, ScrollingDrawsTilesAsTheyComeIntoViewAndKeepsThoseSeen) {
    ASSERT_EQ(LayerTiles::rows, 128 * tilesScale);
    const TallCardLook look = TallCardLook::ofRows(60); // 1864 points: 1714 the bottom
    LayerCache::current().clear();
    Published<TallCardLook> shown{look};
    ImageRenderer scrolled(scrolledCard(shown));
    struct Step {
        double offset;
        std::uint64_t drawn;
        std::size_t held; // the tiles seen, and those seen before within a tile of view
    };
    const Step steps[] = {{0, 2, 2},   {64, 0, 2},  {192, 1, 3}, {768, 2, 2},  {1536, 2, 2},
                          {768, 0, 2}, {192, 0, 2}, {0, 0, 2},   {1600, 0, 2}, {1714, 1, 3}};
    std::vector<std::pair<double, Bitmap>> frames;
    for (const Step& step : steps) {
        const std::uint64_t built = KeptLayer::built();
        frames.emplace_back(step.offset, scrolledTo(scrolled, step.offset));
        EXPECT_EQ(KeptLayer::built() - built, step.drawn) << "at " << step.offset;
        EXPECT_EQ(layerOf(scrolled).tilesHeld(), step.held) << "at " << step.offset;
    }
    for (const auto& [offset, frame] : frames) {
        EXPECT_TRUE(samePixels(frame, freshAt(look, offset))) << "at " << offset;
    }
}

// A change of what one tile holds (a row's colour) draws that tile again, and no other, whether or
// not it is seen: the first change whole (keeping what it needs to draw the next in part), the next in
// part; a change in a tile out of view draws nothing until the tile comes into view. Each frame shows
// what a first drawing shows. Row 9 lies in the middle of the third tile, from 302 to 332 points; row
// 50 far below.
TEST_F(LayerTilesTest, AChangeInsideOneTileRedrawsOnlyIt) {
    struct Case {
        const char* name;
        std::size_t row;
        std::uint64_t drawn;
    };
    const Case cases[] = {
        {"a row in view", 9, 1},
        {"a row far below", 50, 0},
    };
    for (const Case& c : cases) {
        TallCardLook look = TallCardLook::ofRows(60);
        LayerCache::current().clear();
        Published<TallCardLook> shown{look};
        ImageRenderer scrolled(scrolledCard(shown));
        (void)scrolledTo(scrolled, 180);
        struct Change {
            Color mark;
            bool inPart;
        };
        for (const Change& change :
             {Change{Color::hex(0x3366CC), false}, Change{Color::hex(0xCC3300), true}}) {
            look.markedRow = c.row;
            look.mark = change.mark;
            shown.set(look);
            const std::uint64_t built = KeptLayer::built();
            const int inPart = layerOf(scrolled).redrawsInPart();
            const Bitmap changed = scrolledTo(scrolled, 180);
            EXPECT_EQ(KeptLayer::built() - built, c.drawn) << c.name << (change.inPart ? ", again" : "");
            EXPECT_EQ(layerOf(scrolled).redrawsInPart() - inPart,
                      change.inPart ? static_cast<int>(c.drawn) : 0)
                << c.name << (change.inPart ? ", again" : "");
            EXPECT_TRUE(samePixels(changed, freshAt(look, 180)))
                << c.name << (change.inPart ? ", again" : "");
        }
    }
}

// A tile is found by where it lies in the drawing: a second view of the same card scrolled a little
// further takes from the cache the tiles the first one drew that it shows, and draws only the others.
TEST_F(LayerTilesTest, ATileIsFoundByItsPlaceInTheDrawing) {
    const TallCardLook look = TallCardLook::ofRows(60);
    LayerCache& cache = LayerCache::current();
    cache.clear();
    {
        Published<TallCardLook> first{look};
        ImageRenderer renderer(scrolledCard(first));
        (void)scrolledTo(renderer, 400);
    }
    const std::uint64_t reuses = cache.reuses(), built = KeptLayer::built();
    Published<TallCardLook> second{look};
    ImageRenderer renderer(scrolledCard(second));
    const Bitmap further = scrolledTo(renderer, 400 + LayerTiles::rows / tilesScale);
    EXPECT_GE(cache.reuses() - reuses, 1u);
    EXPECT_EQ(cache.reuses() - reuses + (KeptLayer::built() - built), layerOf(renderer).tilesHeld());
    EXPECT_TRUE(samePixels(further, freshAt(look, 400 + LayerTiles::rows / tilesScale)));
}

// A picture of soft discs and a hard edge, far larger than it is shown, as an orb's artwork is.
std::shared_ptr<const Bitmap> orbArtwork() {
    auto picture = std::make_shared<Bitmap>(360, 360);
    cairo_t* cr = cairo_create(picture->surface());
    cairo_pattern_t* glow = cairo_pattern_create_radial(180, 180, 0, 180, 180, 180);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.2, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.2, 0.4, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_rectangle(cr, 110, 110, 18, 140);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture->surface());
    return picture;
}

// The tiles a view holds cost the cache nothing; those scrolled far from view, and all of them once the
// view goes, are the cache's alone and count in its budget from the moment the view lets them go: with
// the cache full already, it is back within its budget at once, the least recently used layers gone
// and the tiles kept, to be found again with nothing drawn, filtered or shaded anew. So it holds with
// what else keeps a drawing's pixels in the tiles: plates of a radial glow (kept shaded), badges whose
// shadows split by their translucent fill, pictures drawn small (kept at their size), all at once; each
// within its own budget, the images stacks are composed in no more than the first frame's tiles took,
// and every frame what a first drawing with nothing kept shows, the rows of the card drawn whole.
TEST_F(LayerTilesTest, TheCachesBudgetsHoldWithTheTilesNoViewHoldsAndWhatTheirDrawingsKeep) {
    const std::shared_ptr<const Bitmap> orb = orbArtwork();
    struct Look {
        const char* name;
        bool glow;
        bool badges;
    };
    const Look looks[] = {{"the list alone", false, false},
                          {"plates of a radial glow", true, false},
                          {"badges of a picture drawn small", false, true},
                          {"glows, badges and pictures", true, true}};
    for (const Look& l : looks) {
        TallCardLook look = TallCardLook::ofRows(60);
        look.glow = l.glow;
        look.badgePicture = l.badges ? orb : nullptr;
        for (const bool full : {false, true}) {
            const std::string name =
                std::string(l.name) + (full ? ", a cache full to its budget" : ", an empty cache");
            DrawingCaches::release();
            LayerCache& cache = LayerCache::current();
            std::uint64_t loose = 0;
            for (; full && (loose + 1) * (4u << 20) <= LayerCache::mostBytes; ++loose) {
                DrawingRecord record;
                record.add(loose);
                cache.add(std::make_shared<KeptPixels>(
                    std::move(record), 0, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024)));
            }
            std::size_t composedIn = 0; // the images stacks are composed in, once a frame drew tiles
            auto withinBudgets = [&](const char* when) {
                EXPECT_LE(SplitShadows::current().bytes(), composedIn) << name << ", " << when;
                EXPECT_LE(cache.bytes(), LayerCache::mostBytes) << name << ", " << when;
                EXPECT_LE(SizedPictures::current().bytes(), SizedPictures::mostBytes) << name << ", " << when;
                EXPECT_LE(shadedGradientBytes(), std::size_t{24} << 20) << name << ", " << when;
            };
            const std::size_t before = cache.bytes();
            const std::uint64_t split = SplitShadows::current().built(),
                                sized = SizedPictures::current().made();
            Published<TallCardLook> shown{look};
            auto renderer = std::make_unique<ImageRenderer>(scrolledCard(shown));
            std::vector<std::pair<double, Bitmap>> frames;
            frames.emplace_back(0, scrolledTo(*renderer, 0));
            composedIn = SplitShadows::current().bytes();
            EXPECT_EQ(SplitShadows::current().built() > split, l.badges) << name << ": the badges split";
            EXPECT_EQ(SizedPictures::current().made() > sized, l.badges) << name << ": the pictures kept";
            EXPECT_EQ(shadedGradientBytes() > 0, l.glow) << name << ": the glows kept shaded";
            frames.emplace_back(0, scrolledTo(*renderer, 0)); // held again: they stay the view's
            EXPECT_EQ(cache.bytes(), before) << name;
            withinBudgets("held");
            frames.emplace_back(1400, scrolledTo(*renderer, 1400));
            const std::size_t farAway = cache.bytes();
            withinBudgets("the tiles far from view");
            if (!full) {
                EXPECT_GT(farAway, 0u) << name << ": the tiles far from view";
            }
            const std::size_t held = layerOf(*renderer).tilesHeld();
            renderer.reset();
            withinBudgets("and those the view held");
            if (!full) {
                EXPECT_GT(cache.bytes(), farAway) << name << ": and those the view held";
            }
            const std::uint64_t reuses = cache.reuses(), built = KeptLayer::built();
            const std::uint64_t splitAgain = SplitShadows::current().built(),
                                sizedAgain = SizedPictures::current().made();
            Published<TallCardLook> again{look};
            ImageRenderer shownAgain(scrolledCard(again));
            frames.emplace_back(1400, scrolledTo(shownAgain, 1400));
            EXPECT_EQ(cache.reuses() - reuses, held) << name << ": the tiles let go last are found again";
            EXPECT_EQ(KeptLayer::built(), built) << name;
            EXPECT_EQ(SplitShadows::current().built(), splitAgain) << name;
            EXPECT_EQ(SizedPictures::current().made(), sizedAgain) << name;
            withinBudgets("found again");
            const Bitmap whole = drawnWhole(look);
            for (const auto& [offset, frame] : frames) {
                DrawingCaches::release();
                EXPECT_TRUE(samePixels(frame, freshAt(look, offset))) << name << ", at " << offset;
                EXPECT_TRUE(samePixels(frame, whole, static_cast<int>(offset * tilesScale)))
                    << name << ", at " << offset << ": the rows drawn whole";
            }
        }
    }
    DrawingCaches::release();
}

} // namespace
} // namespace marlet::platform::ui
