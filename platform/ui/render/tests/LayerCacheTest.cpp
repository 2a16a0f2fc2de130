#include "platform/ui/render/LayerCache.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/KeptLayer.hpp"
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

class LayerCacheTest : public testing::PlatformTest {};

constexpr Size cacheSize{220, 120};

// A shadowed card, each field a value whose change shows; a badge reaches past its corner, so no
// outline stands for what it draws, and its drawing is kept whole.
struct CachedCard {
    Color fill = Color::white();
    double width = 150;
    std::string text = "Words";
    Color textColor = Color::black();
    Color shadow = Color::black().opacity(0.25);

    View view() const {
        return Text::verbatim(text)
            .font(Font::system(13))
            .foreground(textColor)
            .frame(width, 50)
            .background(Shape::roundedRectangle(10).fill(fill))
            .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                     Alignment::topTrailing())
            .shadow(shadow, 10, 0, 5)
            .accessibilityIdentifier("card")
            .padding(30);
    }
};

Bitmap drawn(ImageRenderer& renderer) {
    return renderer.render(cacheSize, 2, Color::hex(0xF4F4F8));
}

// A card drawn where no layer was kept takes the one another renderer showed of the same card; a card
// changed in its fill, size, text, text colour alone or shadow is drawn anew, as a first drawing with
// nothing kept draws it.
TEST_F(LayerCacheTest, ALayerDrawnBeforeIsTakenOnlyForTheSameDrawing) {
    struct Case {
        const char* name;
        std::function<void(CachedCard&)> change;
    };
    const std::vector<Case> cases = {
        {"the fill", [](CachedCard& c) { c.fill = Color::hex(0xFFF4E0); }},
        {"the size", [](CachedCard& c) { c.width = 160; }},
        {"the text", [](CachedCard& c) { c.text = "Wards"; }},
        {"the text's colour alone", [](CachedCard& c) { c.textColor = Color::hex(0x3366CC); }},
        {"the shadow's colour", [](CachedCard& c) { c.shadow = Color::hex(0x3366CC).opacity(0.4); }},
    };
    for (const Case& c : cases) {
        LayerCache& cache = LayerCache::current();
        cache.clear();
        ImageRenderer first(CachedCard{}.view());
        (void)drawn(first);
        Bitmap original = drawn(first);

        const auto reused = cache.reuses();
        ImageRenderer again(CachedCard{}.view());
        EXPECT_TRUE(samePixels(drawn(again), original)) << c.name;
        EXPECT_EQ(cache.reuses(), reused + 1) << c.name;

        CachedCard changed;
        c.change(changed);
        ImageRenderer other(changed.view());
        Bitmap changedPicture = drawn(other);
        EXPECT_EQ(cache.reuses(), reused + 1) << c.name;
        EXPECT_FALSE(samePixels(changedPicture, original)) << c.name;
        cache.clear();
        ImageRenderer fresh(changed.view());
        EXPECT_TRUE(samePixels(changedPicture, drawn(fresh))) << c.name;
    }
}

// A layer taken from the cache and then drawn into in part (a text of it changed) is copied first:
// the next view to take the original still finds it, with the original's pixels.
TEST_F(LayerCacheTest, ALayerTakenAndDrawnIntoLeavesTheKeptOneAsItWas) {
    auto layered = [](const std::string& a, const std::string& b) {
        return VStack({.spacing = 8},
                      {Text::verbatim(a).font(Font::system(13)), Text::verbatim(b).font(Font::system(13))})
            .frame(120, 60)
            .padding(10)
            .blur(0)
            .accessibilityIdentifier("layer");
    };
    LayerCache::current().clear();
    ImageRenderer first(layered("Words", "Days"));
    (void)drawn(first);
    Bitmap original = drawn(first);

    Published<std::string> second{std::string("Days")};
    struct Changing {
        Published<std::string>* second;
        std::function<View(const std::string&, const std::string&)> make;
        bool operator==(const Changing&) const { return false; }
        View body() const { return make("Words", second->get()); }
    };
    ImageRenderer taking(Changing{&second, layered});
    EXPECT_TRUE(samePixels(drawn(taking), original));
    second.set("Weeks");
    Bitmap changed = drawn(taking);
    EXPECT_FALSE(samePixels(changed, original));
    Node* layer = findByIdentifier(*taking.graph().root(), "layer");
    ASSERT_TRUE(layer && layer->keptLayer);
    EXPECT_EQ(layer->keptLayer->redrawsInPart(), 1);

    const auto reused = LayerCache::current().reuses();
    ImageRenderer later(layered("Words", "Days"));
    EXPECT_TRUE(samePixels(drawn(later), original));
    EXPECT_EQ(LayerCache::current().reuses(), reused + 1);
    LayerCache::current().clear();
    ImageRenderer fresh(layered("Words", "Weeks"));
    EXPECT_TRUE(samePixels(drawn(fresh), changed));
}

// A layer drawn into in part (so the view's own, which the cache never saw) goes to the cache when its
// view goes: a page shown again finds it.
TEST_F(LayerCacheTest, ALayerDrawnIntoGoesToTheCacheWithItsView) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    Published<int> count{0};
    struct Counting {
        Published<int>* count;
        bool operator==(const Counting&) const = default;
        View body() const {
            return VStack({.spacing = 8},
                          {Text::verbatim("Words").font(Font::system(13)),
                           Text::verbatim(std::to_string(count->get())).font(Font::system(13))})
                .frame(120, 60)
                .blur(0)
                .accessibilityIdentifier("layer");
        }
    };
    {
        ImageRenderer shown(Counting{&count});
        for (int frame = 0; frame < 3; ++frame) {
            count.set(frame);
            (void)drawn(shown);
        }
        Node* layer = findByIdentifier(*shown.graph().root(), "layer");
        ASSERT_TRUE(layer && layer->keptLayer);
        EXPECT_EQ(layer->keptLayer->redrawsInPart(), 2);
    }
    const auto reused = cache.reuses();
    ImageRenderer again(Counting{&count});
    (void)drawn(again);
    EXPECT_EQ(cache.reuses(), reused + 1);
}

// A layer that changes in every frame (a scene that plays) leaves in the cache only the last two it
// gave way from, not one a frame: a card shown before it is still found after frames enough to fill
// the cache twice over.
TEST_F(LayerCacheTest, ALayerDrawnAnewEachFrameLeavesTheCacheToTheLayersShownAgain) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    {
        ImageRenderer card(CachedCard{}.view());
        (void)drawn(card);
        (void)drawn(card);
    }
    Published<int> moment{0};
    struct Playing {
        Published<int>* moment;
        bool operator==(const Playing&) const = default;
        View body() const {
            return Text::verbatim("Step")
                .font(Font::system(13))
                .offset(10.0 * moment->get(), 0)
                .frame(560, 560, Alignment::topLeading())
                .shadow(Color::black().opacity(0.2), 4, 0, 2);
        }
    };
    {
        ImageRenderer playing(Playing{&moment});
        for (int frame = 0; frame < 24; ++frame) { // 5 MiB a frame
            moment.set(frame);
            (void)playing.render({600, 600}, 2, Color::white());
        }
        EXPECT_LE(cache.size(), 3u) << "the card's and the scene's last two";
    }
    const auto reused = cache.reuses();
    ImageRenderer again(CachedCard{}.view());
    (void)drawn(again);
    EXPECT_EQ(cache.reuses(), reused + 1);
    cache.clear();
}

// A view that gives way to another drawing leaves its layer in the cache: two pages shown in turn, each
// for one frame, are drawn anew only on their first showing, and then as a first drawing draws them.
TEST_F(LayerCacheTest, ALayerGivenWayToAnotherDrawingIsFoundWhenItsDrawingComesBack) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    Published<std::string> page{std::string("Words")};
    struct Paged {
        Published<std::string>* page;
        bool operator==(const Paged&) const = default;
        View body() const {
            return VStack({.spacing = 8}, {Text::verbatim(page->get()).font(Font::system(13)),
                                           Text::verbatim("Days").font(Font::system(13))})
                .frame(120, 60)
                .blur(0)
                .padding(20);
        }
    };
    ImageRenderer shown(Paged{&page});
    (void)drawn(shown);
    page.set("Speech");
    (void)drawn(shown);
    const std::uint64_t built = KeptLayer::built();
    const std::vector<std::string> pages = {"Words", "Speech", "Words"};
    std::vector<Bitmap> shownAgain;
    for (const std::string& again : pages) {
        page.set(again);
        shownAgain.push_back(drawn(shown));
    }
    EXPECT_EQ(KeptLayer::built(), built) << "each page's layer is found again";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        cache.clear(); // a first drawing, with nothing kept
        Published<std::string> freshPage{pages[i]};
        ImageRenderer fresh(Paged{&freshPage});
        EXPECT_TRUE(samePixels(shownAgain[i], drawn(fresh))) << pages[i];
    }
    cache.clear();
}

// Past its budget the cache lets the least recently used layers go: layers of 4 MiB up to the budget
// fill it, one more sends away the one found least lately.
DrawingRecord recordOf(std::uint64_t n) {
    DrawingRecord record;
    record.add(n);
    return record;
}

// A layer of `height` rows of 4 KiB (1024 rows: 4 MiB), drawn from record `n`.
std::shared_ptr<KeptPixels> layerOf(std::uint64_t n, int height = 1024) {
    return std::make_shared<KeptPixels>(recordOf(n), 0,
                                        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, height));
}

TEST_F(LayerCacheTest, PastItsBudgetTheLeastRecentlyUsedLayersGo) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    auto layer = [](std::uint64_t n) { return layerOf(n); };
    const std::uint64_t fill = LayerCache::mostBytes / (4u << 20);
    for (std::uint64_t n = 0; n < fill; ++n) {
        cache.add(layer(n));
    }
    EXPECT_EQ(cache.size(), fill);
    ASSERT_TRUE(cache.find(recordOf(0)));
    cache.add(layer(fill));
    EXPECT_EQ(cache.size(), fill);
    EXPECT_TRUE(cache.find(recordOf(0))) << "found lately";
    EXPECT_FALSE(cache.find(recordOf(1))) << "the least recently used";
    EXPECT_TRUE(cache.find(recordOf(fill)));
    cache.clear();
}

// The budget is of the layers the cache alone keeps alive: those views still hold stay past it and
// send none away, whichever lies least recently used, and the layers left alone go instead. A layer
// past the budget by itself is not taken, and the others stay.
TEST_F(LayerCacheTest, TheBudgetCountsOnlyTheLayersNoViewHolds) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    const std::uint64_t fill = LayerCache::mostBytes / (4u << 20);
    std::vector<std::shared_ptr<KeptPixels>> held;
    for (std::uint64_t n = 0; n < fill; ++n) {
        held.push_back(layerOf(n));
        cache.add(held.back()); // the least recently used, and held
    }
    for (std::uint64_t n = fill; n < 2 * fill; ++n) {
        cache.add(layerOf(n)); // alone, a budget's worth
    }
    EXPECT_EQ(cache.size(), 2 * fill);
    cache.add(layerOf(2 * fill));
    EXPECT_EQ(cache.size(), 2 * fill);
    for (std::uint64_t n = 0; n < fill; ++n) {
        EXPECT_TRUE(cache.find(recordOf(n))) << "held: " << n;
    }
    EXPECT_FALSE(cache.find(recordOf(fill))) << "the least recently used of those alone";
    EXPECT_TRUE(cache.find(recordOf(fill + 1)));
    EXPECT_TRUE(cache.find(recordOf(2 * fill)));

    cache.add(layerOf(3 * fill, static_cast<int>(LayerCache::mostBytes / 4096) + 1));
    EXPECT_FALSE(cache.find(recordOf(3 * fill))) << "past the budget by itself";
    EXPECT_EQ(cache.size(), 2 * fill);

    held.clear(); // the views go: their layers are the cache's alone, and the next one added trims them
    cache.add(layerOf(4 * fill));
    EXPECT_EQ(cache.size(), fill);
    EXPECT_TRUE(cache.find(recordOf(4 * fill)));

    cache.add(layerOf(5 * fill, static_cast<int>(LayerCache::mostBytes / 4096))); // the budget whole
    EXPECT_TRUE(cache.find(recordOf(5 * fill)));
    EXPECT_EQ(cache.size(), 1u);
    cache.clear();
}

// A square kept whole (a blur of 0), a little under 4 MiB at 1x, so that each one let go sends one of
// 4 MiB away; at a negative shade, a dot of one pixel.
struct ShadedSquare {
    Published<int>* shade;
    bool operator==(const ShadedSquare&) const = default;
    View body() const {
        if (shade->get() < 0) {
            return Shape::rectangle().fill(Color::white()).frame(1, 1).blur(0);
        }
        return Shape::rectangle().fill(Color::gray(0.1 * shade->get())).frame(1000, 1000).blur(0);
    }
};

// The layers views hold cost the budget nothing, and count in it from the moment they let go, whether
// the views go (a window closed, a page let go) or draw something else: with nothing more taken, the
// cache is back within its budget at once, the least recently used layers gone and those the views
// held kept, to be found again.
TEST_F(LayerCacheTest, TheBudgetHoldsOnceTheViewsHoldingItsLayersLetGo) {
    constexpr Size square{1024, 1024};
    constexpr int views = 4;
    for (const bool viewsGo : {true, false}) {
        const char* name = viewsGo ? "the views go" : "the views draw something else";
        LayerCache& cache = LayerCache::current();
        cache.clear();
        const std::uint64_t fill = LayerCache::mostBytes / (4u << 20);
        for (std::uint64_t n = 0; n < fill; ++n) {
            cache.add(layerOf(n)); // alone, a budget's worth
        }
        std::vector<std::unique_ptr<Published<int>>> shades;
        std::vector<std::unique_ptr<ImageRenderer>> shown;
        for (int n = 0; n < views; ++n) {
            shades.push_back(std::make_unique<Published<int>>(n));
            shown.push_back(std::make_unique<ImageRenderer>(ShadedSquare{shades.back().get()}));
            (void)shown.back()->render(square, 1);
            (void)shown.back()->render(square, 1); // a second frame: the cache takes the layer too
        }
        ASSERT_EQ(cache.size(), fill + views) << name << ": held, they cost nothing";
        for (int n = 0; n < views; ++n) {
            if (viewsGo) {
                shown[n].reset();
            } else {
                shades[n]->set(-1);
                (void)shown[n]->render(square, 1);
            }
        }
        // Drawing something else, each view's dot is its own until its next frame.
        EXPECT_EQ(cache.size(), fill) << name << ": let go, as many as the budget holds";
        for (std::uint64_t n = 0; n < views; ++n) {
            EXPECT_FALSE(cache.find(recordOf(n))) << name << ": the least recently used, " << n;
        }
        EXPECT_TRUE(cache.find(recordOf(views))) << name;
        const auto reuses = cache.reuses();
        for (int n = 0; n < views; ++n) {
            Published<int> again{n};
            ImageRenderer drawn(ShadedSquare{&again});
            (void)drawn.render(square, 1);
        }
        EXPECT_EQ(cache.reuses(), reuses + views) << name << ": the layers the views held are found again";
        shown.clear();
        cache.clear();
    }
}

// A record `n` that drew `image`, which it keeps alive.
DrawingRecord recordDrawing(std::uint64_t n, cairo_surface_t* image) {
    DrawingRecord record = recordOf(n);
    record.addSurface(image);
    return record;
}

// What a layer's drawing drew stays alive with it: an image nothing else holds counts in the budget
// with the layer, one held elsewhere too (a view's picture) costs the cache nothing.
TEST_F(LayerCacheTest, TheBudgetCountsTheImagesOnlyTheLayersDrawingsKeepAlive) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    auto image = [] { return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024); }; // 4 MiB
    auto layerDrawing = [&](std::uint64_t n, cairo_surface_t* drawn) {
        return std::make_shared<KeptPixels>(recordDrawing(n, drawn), 0, image());
    };
    const std::uint64_t half = LayerCache::mostBytes / (8u << 20);
    std::vector<cairo_surface_t*> drawn;
    for (std::uint64_t n = 0; n < half; ++n) {
        drawn.push_back(image());
        cache.add(layerDrawing(n, drawn.back()));
        cairo_surface_destroy(drawn.back()); // the record's alone
    }
    EXPECT_EQ(cache.size(), half) << "a budget's worth with what they drew";
    cairo_surface_t* shown = image();
    cache.add(std::make_shared<KeptPixels>(recordDrawing(half, shown), 0,
                                           cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 2048)));
    EXPECT_EQ(cache.size(), half) << "one went, what it drew with it making room for 8 MiB";
    for (std::uint64_t n = 1; n < half; ++n) {
        EXPECT_TRUE(cache.find(recordDrawing(n, drawn[n])))
            << n
            << ": the least recently used went first, and the image shown elsewhere is not the cache's to "
               "count";
    }
    cairo_surface_t* large = image();
    auto whole = std::make_shared<KeptPixels>(
        recordDrawing(2 * half, large), 0,
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024,
                                   static_cast<int>(LayerCache::mostBytes / 4096)));
    cairo_surface_destroy(large);
    cache.add(std::move(whole));
    EXPECT_EQ(cache.size(), half) << "the budget whole with what it drew is past it: not taken";
    cache.clear();
    cairo_surface_destroy(shown);
}

// An image two cached layers drew is freed only when the second of them goes: letting the first go
// frees its own pixels alone, so the cache goes on to the next one while it is still past its budget.
TEST_F(LayerCacheTest, AnImageTwoLayersDrewCountsAsFreedOnlyWithTheLastOfThem) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    cairo_surface_t* shared = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024); // 4 MiB
    auto drawingShared = [&](std::uint64_t n) {
        return std::make_shared<KeptPixels>(recordDrawing(n, shared), 0,
                                            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024));
    };
    cache.add(drawingShared(0)); // the least recently used
    cache.add(drawingShared(1));
    cairo_surface_destroy(shared); // the two records' alone
    const std::uint64_t fill = LayerCache::mostBytes / (4u << 20) - 3;
    for (std::uint64_t n = 0; n < fill; ++n) {
        cache.add(layerOf(100 + n));
    }
    ASSERT_EQ(cache.size(), fill + 2) << "the budget exactly: three images and the fill";

    cache.add(layerOf(200, 2048)); // 8 MiB past it
    EXPECT_EQ(cache.size(), fill + 1)
        << "both went: the first one going freed 4 MiB, not the 8 it would with the image both drew";
    EXPECT_TRUE(cache.find(recordOf(100))) << "the fill stays";
    cache.clear();
}

// An image a layer's drawing no longer needs is drawn into by the next image of its format and size a
// layer makes, cleared, or copies, with the copy's pixels: no image is made for either; one of another
// size or format is made anew, one another holds is not taken, the oldest go past the spares' budget,
// and clearing the cache lets them all go.
TEST_F(LayerCacheTest, AnImageALayerNoLongerNeedsIsDrawnIntoByTheNextOfItsSize) {
    LayerCache& cache = LayerCache::current();
    cache.clear();
    auto painted = [](int format, int width, int height, double grey) {
        cairo_surface_t* image =
            cairo_image_surface_create(static_cast<cairo_format_t>(format), width, height);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_rgba(cr, grey, grey, grey, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(image);
        return image;
    };
    auto firstPixel = [](cairo_surface_t* image) {
        cairo_surface_flush(image);
        return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    };
    cairo_surface_t* spare = painted(CAIRO_FORMAT_ARGB32, 300, 200, 1);
    cairo_surface_set_device_scale(spare, 2, 2); // as a layer's image is kept
    cache.spare(spare);
    EXPECT_EQ(cache.spareBytes(), std::size_t{300} * 200 * 4);
    const std::uint64_t made = cache.imagesMade();
    cairo_surface_t* again = cache.image(CAIRO_FORMAT_ARGB32, 300, 200);
    EXPECT_EQ(again, spare);
    EXPECT_EQ(firstPixel(again), 0u) << "cleared as a new image is clear";
    double scaleX = 0, scaleY = 0;
    cairo_surface_get_device_scale(again, &scaleX, &scaleY);
    EXPECT_EQ(scaleX, 1) << "one of its pixels one of the device's, as a new image's";
    EXPECT_EQ(scaleY, 1);
    EXPECT_EQ(cache.imagesMade(), made);
    cache.spare(again);
    cairo_surface_t* source = painted(CAIRO_FORMAT_ARGB32, 300, 200, 0.5);
    cairo_surface_t* copy = cache.copyOf(source);
    EXPECT_EQ(copy, spare);
    EXPECT_EQ(firstPixel(copy), firstPixel(source));
    EXPECT_EQ(cache.imagesMade(), made);

    struct Case {
        const char* name;
        int format, width, height;
    };
    const Case others[] = {{"another width", CAIRO_FORMAT_ARGB32, 301, 200},
                           {"another height", CAIRO_FORMAT_ARGB32, 300, 199},
                           {"another format", CAIRO_FORMAT_A8, 300, 200}};
    cache.spare(painted(CAIRO_FORMAT_ARGB32, 300, 200, 1));
    for (const Case& c : others) {
        const std::uint64_t before = cache.imagesMade();
        cairo_surface_t* other = cache.image(c.format, c.width, c.height);
        EXPECT_EQ(cache.imagesMade(), before + 1) << c.name;
        EXPECT_EQ(cache.spareBytes(), std::size_t{300} * 200 * 4) << c.name << ": the spare stays";
        cairo_surface_destroy(other);
    }
    cache.clear();
    cache.spare(cairo_surface_reference(copy));
    EXPECT_EQ(cache.spareBytes(), 0u) << "the copy, held here too, is not kept";

    // Past the budget the oldest spare goes first.
    const int rows = static_cast<int>(LayerCache::mostSpareBytes / (4 * 1024)) / 2 + 1;
    cache.spare(painted(CAIRO_FORMAT_ARGB32, 1024, rows, 0));
    cache.spare(painted(CAIRO_FORMAT_ARGB32, 1024, rows, 0));
    EXPECT_EQ(cache.spareBytes(), std::size_t{1024} * static_cast<std::size_t>(rows) * 4);
    EXPECT_EQ(cache.bytes(), cache.spareBytes());
    cache.clear();
    EXPECT_EQ(cache.spareBytes(), 0u);
    cairo_surface_destroy(copy);
    cairo_surface_destroy(source);
}

} // namespace
} // namespace marlet::platform::ui
