#include "platform/ui/render/KeptLayer.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Transform.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/SplitShadows.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet::platform::ui {
namespace {

class KeptLayerTest : public testing::PlatformTest {};

constexpr Size keptViewport{200, 150};

// Two cards with the settings kit's pair of shadows, a gradient and a text each; the second card's
// text is a model's value. A badge reaches past each card's corner, so no outline stands for what
// they draw: each card's drawing is kept whole.
struct KeptCards {
    Published<std::string>* label;
    bool operator==(const KeptCards&) const = default;

    static View card(std::string text, std::string identifier) {
        return VStack(
                   {.spacing = 6},
                   {Text::verbatim(std::move(text)).font(Font::system(13)),
                    Shape::roundedRectangle(6)
                        .fill(LinearGradient{Gradient::colors({Color::hex(0x3366CC), Color::hex(0xCC6633)}),
                                             UnitPoint::leading(), UnitPoint::trailing()})
                        .frame(140, 30)})
            .padding(12)
            .frame(180, 100)
            .background(Shape::roundedRectangle(12, CornerStyle::continuous).fill(Color::white()))
            .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                     Alignment::topTrailing())
            .shadow(Color::black().opacity(0.12), 12, 0, 6)
            .shadow(Color::black().opacity(0.06), 1, 0, 1)
            .accessibilityIdentifier(std::move(identifier));
    }
    View body() const {
        return VStack({.spacing = 16},
                      {card("Words", "card-0"), card(label->get(), "card-1"), card("Days", "card-2")})
            .padding(10);
    }
};

View keptScene(Published<std::string>& label) {
    return ScrollView({.showsIndicators = false}, KeptCards{&label});
}

ScrollState& scrollOf(ImageRenderer& renderer) {
    return findAll(*renderer.graph().root(), [](const Node& n) { return n.dataIf<ScrollState>(); })
        .front()
        ->data<ScrollState>();
}

int redrawsOf(ImageRenderer& renderer, std::string_view card) {
    Node* node = findByIdentifier(*renderer.graph().root(), card);
    return node && node->keptLayer ? node->keptLayer->redraws() : 0;
}

// A page drawn, changed and drawn again shows what a first drawing of the changed page shows, and
// only the cards whose drawing changed are drawn anew: a scroll by whole device pixels reuses both
// cards, half a device pixel redraws them, a text changed in one card redraws that card alone.
TEST_F(KeptLayerTest, ARedrawShowsWhatAFreshDrawingShowsAndRedrawsOnlyWhatChanged) {
    struct Case {
        const char* name;
        double scroll;
        std::string label;
        int firstCardDraws;
        int secondCardDraws;
    };
    const Case cases[] = {
        {"a scroll by whole device pixels", 40, "Speech", 1, 1},
        {"a scroll by half a device pixel", 40.25, "Speech", 2, 2},
        {"a text of the second card", 0, "Voice", 1, 2},
    };
    for (const Case& c : cases) {
        Published<std::string> label{std::string("Speech")};
        ImageRenderer kept(keptScene(label));
        kept.graph().layout(ProposedSize::of(keptViewport));
        scrollOf(kept).offset = 20;
        (void)kept.render(keptViewport, 2, Color::white());
        scrollOf(kept).offset = 20 + c.scroll;
        label.set(c.label);
        Bitmap redrawn = kept.render(keptViewport, 2, Color::white());

        LayerCache::current().clear(); // a first drawing, with nothing drawn before
        Published<std::string> freshLabel{c.label};
        ImageRenderer fresh(keptScene(freshLabel));
        fresh.graph().layout(ProposedSize::of(keptViewport));
        scrollOf(fresh).offset = 20 + c.scroll;
        Bitmap drawn = fresh.render(keptViewport, 2, Color::white());

        EXPECT_TRUE(samePixels(redrawn, drawn)) << c.name;
        EXPECT_EQ(redrawsOf(kept, "card-0"), c.firstCardDraws) << c.name;
        EXPECT_EQ(redrawsOf(kept, "card-1"), c.secondCardDraws) << c.name;
    }
}

// An elliptical glow past the lower leading corner of its frame, as the stages have: a radial gradient
// that a clip and a band can cut.
View cornerGlow() {
    return CanvasView([](Canvas& canvas, const Rect& area) {
        Path disc;
        disc.addEllipse({{-1, -1}, {2, 2}});
        canvas.save();
        canvas.concat(Transform::scale(110, 85).then(
            Transform::translation(area.minX() + 0.04 * area.size.width, area.maxY())));
        const Color tint = Color::hex(0xE8A33D);
        canvas.fillRadial(disc, Gradient{{{tint.opacity(0.4), 0}, {tint.opacity(0), 0.7}}}, {0, 0}, 0, {0, 0},
                          1);
        canvas.restore();
    });
}

// A translucent card with the settings kit's pair of shadows (no outline stands for what it draws, so
// its drawing is kept whole), or with an opacity between them, so that the inner shadow is drawn
// straight inside the outer one's layer: an outline, an elliptical glow cut by its rounded corner, a dot
// lower down and a badge with a shadow of its own.
struct MovingCardLook {
    double dotY = 120;
    double dot = 8;
    Color badgeShadow = Color::black().opacity(0.2);
    Color shadow = Color::black().opacity(0.3);
    double outerShadow = 0.2;
    double shadowY = 8;
    bool opacityBetween = false;
    bool insideABlurOfNothing = false; // the card's shadows drawn straight, in the blur's layer
    std::string plateText = "Hi";      // typed on an opaque plate inside the card
    double width = 160;
    bool operator==(const MovingCardLook&) const = default;
};

struct MovingCard {
    Published<MovingCardLook>* look;
    bool operator==(const MovingCard&) const = default;

    static View card(const MovingCardLook& l) {
        View inner =
            ZStack(Alignment::topLeading(),
                   {Shape::rectangle().fill(Color::clear()).frame(160, 220), cornerGlow(),
                    Shape::roundedRectangle(4)
                        .fill(Color::white().opacity(0.5))
                        .frame(40, 16)
                        .shadow(l.badgeShadow, 4, 0, 2)
                        .offset(20, 20),
                    Shape::circle().fill(Color::hex(0xCC6633)).frame(l.dot, l.dot).offset(70, l.dotY),
                    Text::verbatim(l.plateText)
                        .font(Font::system(11))
                        .frame(120, 18, Alignment::leading())
                        .background(Shape::rectangle().fill(Color::white()))
                        .offset(20, 170)})
                .frame(l.width, 220, Alignment::topLeading())
                .background(Shape::roundedRectangle(12).fill(Color::white().opacity(0.6)))
                .clipShape(Shape::roundedRectangle(12))
                .overlay(Shape::roundedRectangle(12).strokeBorder(Color::hex(0x336699), {.lineWidth = 0.5}))
                .shadow(l.shadow, 12, 0, l.shadowY);
        View card = (l.opacityBetween ? inner.opacity(0.9) : inner)
                        .shadow(Color::black().opacity(l.outerShadow), 1, 0, 1);
        return (l.insideABlurOfNothing ? card.blur(0) : card).accessibilityIdentifier("card").padding(30);
    }
    View body() const { return card(look->get()); }
};

// Whether `picture` shows what a first drawing of the card as `look` shows, with nothing kept.
bool showsAFirstDrawing(const Bitmap& picture, const MovingCardLook& look, Size size) {
    LayerCache::current().clear();
    Published<MovingCardLook> freshLook{look};
    ImageRenderer fresh(MovingCard{&freshLook});
    return samePixels(picture, fresh.render(size, 2, Color::white()));
}

// A card drawn anew that keeps no stage (its first drawing) composes its stages in the images kept for
// the thread, cleared for each: a page of such cards drawn anew with another text takes no more of them
// than the first, and shows what it shows drawn with nothing drawn before, those images made afresh.
TEST_F(KeptLayerTest, ACardDrawnAnewComposesItsStagesInTheImagesKeptForTheThread) {
    auto drawn = [](const std::string& text) {
        Published<std::string> label{text};
        ImageRenderer renderer(keptScene(label));
        renderer.graph().layout(ProposedSize::of(keptViewport));
        return renderer.render(keptViewport, 2, Color::white());
    };
    DrawingCaches::release();
    (void)drawn("Speech");
    const std::size_t composedIn = SplitShadows::current().bytes();
    // The content of a card of 180 by 100 points at twice the scale, and what its inner shadow composites.
    EXPECT_GE(composedIn, std::size_t{2} * 360 * 200 * 4);
    LayerCache::current().clear();
    const Bitmap again = drawn("Voice");
    EXPECT_EQ(SplitShadows::current().bytes(), composedIn);
    DrawingCaches::release();
    EXPECT_TRUE(samePixels(again, drawn("Voice")));
}

// A card whose content changes frame after frame (a scene that plays) draws again only the part of
// its layer that changed, and every frame shows what a first drawing of it shows: the dot moving down
// and up, growing, the badge's shadow changing; also where the card's shadow falls within a device
// pixel. A change of either of the card's own shadows draws it whole.
TEST_F(KeptLayerTest, ACardChangedInPartFrameAfterFrameShowsWhatAFirstDrawingShows) {
    constexpr Size size{220, 290};
    struct Frame {
        const char* name;
        std::function<void(MovingCardLook&)> change;
        bool inPart;
        bool inPartWithOpacityBetween; // the inner shadow is then part of the content
    };
    const std::vector<Frame> frames = {
        {"the dot down", [](MovingCardLook& l) { l.dotY = 130; }, false, false},
        {"the dot down again", [](MovingCardLook& l) { l.dotY = 140; }, true, true},
        {"the dot grown", [](MovingCardLook& l) { l.dot = 14; }, true, true},
        {"the dot up the card", [](MovingCardLook& l) { l.dotY = 30; }, true, true},
        {"the badge's shadow", [](MovingCardLook& l) { l.badgeShadow = Color::hex(0x3366CC).opacity(0.5); },
         true, true},
        {"the dot at the bottom", [](MovingCardLook& l) { l.dotY = 205; }, true, true},
        {"the card's shadow", [](MovingCardLook& l) { l.shadow = Color::hex(0x3366CC).opacity(0.4); }, false,
         true},
        {"the dot in the middle", [](MovingCardLook& l) { l.dotY = 100; }, false, true},
        {"the dot up a little", [](MovingCardLook& l) { l.dotY = 96; }, true, true},
        {"the outer shadow", [](MovingCardLook& l) { l.outerShadow = 0.5; }, false, false},
        {"the dot down a little", [](MovingCardLook& l) { l.dotY = 104; }, false, false},
        {"the dot down again a little", [](MovingCardLook& l) { l.dotY = 110; }, true, true},
    };
    struct Variant {
        bool opacityBetween;
        double shadowY;
    };
    for (const auto [opacityBetween, shadowY] : {Variant{false, 8}, Variant{true, 8}, Variant{false, 8.25}}) {
        LayerCache::current().clear();
        Published<MovingCardLook> look{MovingCardLook{.shadowY = shadowY, .opacityBetween = opacityBetween}};
        ImageRenderer playing(MovingCard{&look});
        (void)playing.render(size, 2, Color::white());
        Node* card = findByIdentifier(*playing.graph().root(), "card");
        ASSERT_TRUE(card && card->keptLayer);
        std::vector<std::pair<MovingCardLook, Bitmap>> shown;
        for (const Frame& f : frames) {
            MovingCardLook changed = look.get();
            f.change(changed);
            look.set(changed);
            const int inPartBefore = card->keptLayer->redrawsInPart();
            shown.emplace_back(changed, playing.render(size, 2, Color::white()));
            EXPECT_EQ(card->keptLayer->redrawsInPart() - inPartBefore,
                      (opacityBetween ? f.inPartWithOpacityBetween : f.inPart) ? 1 : 0)
                << f.name << (opacityBetween ? ", an opacity between" : "") << ", shadow at " << shadowY;
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            LayerCache::current().clear(); // a first drawing, with nothing kept
            Published<MovingCardLook> freshLook{shown[i].first};
            ImageRenderer fresh(MovingCard{&freshLook});
            EXPECT_TRUE(samePixels(shown[i].second, fresh.render(size, 2, Color::white())))
                << frames[i].name << (opacityBetween ? ", an opacity between" : "") << ", shadow at "
                << shadowY;
        }
    }
}

// A card drawn in part draws into its own images, copying none of them for the cache, and keeps what
// it drew over: going back to the drawing before (a toggle) draws nothing, as going forward again does,
// while a third drawing is drawn in part again. The picture around it keeps its frame before too, so
// a frame that goes back to it draws nothing of the card, which then still holds the drawing it left:
// going back from the third drawing to that one draws nothing either. Each frame shows what a first
// drawing shows.
TEST_F(KeptLayerTest, ACardDrawnInPartGoesBackToTheDrawingBeforeWithoutDrawingIt) {
    constexpr Size size{220, 290};
    struct Frame {
        double dotY;
        bool drawn; // in part, or anew for the first change
    };
    // Each goes back to the one before it but the second and the sixth; the seventh to the one the
    // card held before the sixth.
    const Frame frames[] = {{130, true},  {140, true}, {130, false}, {140, false},
                            {130, false}, {150, true}, {140, false}, {150, false}};
    LayerCache::current().clear();
    Published<MovingCardLook> look{MovingCardLook{.dotY = 120}};
    ImageRenderer playing(MovingCard{&look});
    (void)playing.render(size, 2, Color::white());
    std::vector<std::pair<MovingCardLook, Bitmap>> shown;
    for (const Frame& f : frames) {
        MovingCardLook changed = look.get();
        changed.dotY = f.dotY;
        look.set(changed);
        const std::uint64_t builtBefore = KeptLayer::built();
        shown.emplace_back(changed, playing.render(size, 2, Color::white()).copy());
        EXPECT_EQ(KeptLayer::built() - builtBefore, f.drawn ? 1u : 0u) << "the dot at " << f.dotY;
        // The card's first drawing, given way from as it was drawn anew, its layer and its badge's.
        EXPECT_LE(LayerCache::current().size(), 3u) << "the dot at " << f.dotY << ": no copy given way";
    }
    for (const auto& [frameLook, picture] : shown) {
        EXPECT_TRUE(showsAFirstDrawing(picture, frameLook, size)) << "the dot at " << frameLook.dotY;
    }
}

// A card drawn anew in the sizes of the drawing it replaces (its first change, which keeps the stages
// it composes from then on) draws into that drawing's image, cleared, making only the two stages; drawn
// anew in another size, it makes every image a first drawing of it makes. Either way it shows what a
// first drawing shows.
TEST_F(KeptLayerTest, ACardDrawnAnewInTheSizesOfItsDrawingBeforeDrawsIntoItsImage) {
    constexpr Size size{260, 290};
    struct Case {
        const char* name;
        std::function<void(MovingCardLook&)> change;
        std::optional<int> imagesMade; // else as many as a first drawing makes
    };
    const Case cases[] = {
        {"the dot moved", [](MovingCardLook& l) { l.dotY = 60; }, 2},
        {"the card wider", [](MovingCardLook& l) { l.width = 200; }, std::nullopt},
    };
    for (const Case& c : cases) {
        LayerCache::current().clear();
        Published<MovingCardLook> look{MovingCardLook{}};
        ImageRenderer playing(MovingCard{&look});
        (void)playing.render(size, 2, Color::white());
        Node* card = findByIdentifier(*playing.graph().root(), "card");
        ASSERT_TRUE(card && card->keptLayer) << c.name;
        const int before = card->keptLayer->imagesMade();
        MovingCardLook changed = look.get();
        c.change(changed);
        look.set(changed);
        const Bitmap shown = playing.render(size, 2, Color::white());

        LayerCache::current().clear(); // a first drawing, with nothing kept
        Published<MovingCardLook> freshLook{changed};
        ImageRenderer fresh(MovingCard{&freshLook});
        EXPECT_TRUE(samePixels(shown, fresh.render(size, 2, Color::white()))) << c.name;
        const int firstDrawing = findByIdentifier(*fresh.graph().root(), "card")->keptLayer->imagesMade();
        EXPECT_GT(firstDrawing, 0);
        EXPECT_EQ(card->keptLayer->imagesMade() - before, c.imagesMade.value_or(firstDrawing)) << c.name;
    }
}

// A card that takes a layer from the cache (another view's drawing of the same card) after frames
// drawn in part lets go of what it kept of the drawing before with its own layer: going back to that
// drawing then shows it, not the rows kept of the other layer put over the one taken.
TEST_F(KeptLayerTest, ACardThatTakesALayerFromTheCacheLetsGoOfTheDrawingBeforeItsOwn) {
    constexpr Size size{220, 290};
    LayerCache::current().clear();
    {
        Published<MovingCardLook> other{MovingCardLook{.dotY = 200}};
        ImageRenderer elsewhere(MovingCard{&other});
        (void)elsewhere.render(size, 2, Color::white()); // its layer goes to the cache with it
    }
    Published<MovingCardLook> look{MovingCardLook{}};
    ImageRenderer playing(MovingCard{&look});
    std::vector<std::pair<MovingCardLook, Bitmap>> shown;
    for (const double dotY : {120.0, 130.0, 136.0, 200.0, 130.0}) {
        MovingCardLook changed = look.get();
        changed.dotY = dotY;
        look.set(changed);
        shown.emplace_back(changed, playing.render(size, 2, Color::white()).copy());
    }
    for (const auto& [frameLook, picture] : shown) {
        EXPECT_TRUE(showsAFirstDrawing(picture, frameLook, size)) << "the dot at " << frameLook.dotY;
    }
}

// A change that leaves the alpha of what casts a shadow as it was (a text typed on an opaque plate)
// blurs no mask again, at the card's shadow or the one around it; one that changes it (the dot moved
// over the translucent card) blurs again the rows it reaches. Each frame shows what a first drawing
// shows.
TEST_F(KeptLayerTest, OnlyAChangeOfWhatCastsAShadowBlursItsMaskAgain) {
    constexpr Size size{220, 290};
    struct Frame {
        const char* name;
        std::function<void(MovingCardLook&)> change;
        bool blurs;
    };
    const std::vector<Frame> frames = {
        {"a letter typed", [](MovingCardLook& l) { l.plateText = "Hi!"; }, false},
        {"another letter typed", [](MovingCardLook& l) { l.plateText = "Hi!!"; }, false},
        {"the dot down", [](MovingCardLook& l) { l.dotY = 126; }, true},
        {"a letter and the dot", [](MovingCardLook& l) { l.plateText = "Hi!!!", l.dotY = 132; }, true},
        {"a letter again", [](MovingCardLook& l) { l.plateText = "Hi"; }, false},
    };
    LayerCache::current().clear();
    Published<MovingCardLook> look{MovingCardLook{}};
    ImageRenderer playing(MovingCard{&look});
    (void)playing.render(size, 2, Color::white());
    MovingCardLook first = look.get();
    first.dotY = 124;
    look.set(first); // the second frame keeps the layer's stages and masks
    (void)playing.render(size, 2, Color::white());
    Node* card = findByIdentifier(*playing.graph().root(), "card");
    ASSERT_TRUE(card && card->keptLayer);
    for (const Frame& f : frames) {
        MovingCardLook changed = look.get();
        f.change(changed);
        look.set(changed);
        const std::uint64_t blurred = KeptLayer::maskRowsBlurredAgain();
        const int inPart = card->keptLayer->redrawsInPart();
        Bitmap shown = playing.render(size, 2, Color::white());
        EXPECT_EQ(card->keptLayer->redrawsInPart(), inPart + 1) << f.name;
        EXPECT_EQ(KeptLayer::maskRowsBlurredAgain() > blurred, f.blurs) << f.name;

        LayerCache::current().clear();
        Published<MovingCardLook> freshLook{changed};
        ImageRenderer fresh(MovingCard{&freshLook});
        EXPECT_TRUE(samePixels(shown, fresh.render(size, 2, Color::white()))) << f.name;
    }
}

// The stacked pair kept in the card's own layer shows what the same pair shows drawn straight, inside
// the layer of a blur of nothing on the same view: each shadow once, the outer one under what the
// inner one composites.
TEST_F(KeptLayerTest, AStackedPairKeptInOneLayerShowsThePairDrawnStraight) {
    const Size size{220, 280};
    Published<MovingCardLook> look{MovingCardLook{}};
    LayerCache::current().clear();
    ImageRenderer kept(MovingCard{&look});
    const Bitmap inItsLayer = kept.render(size, 2, Color::white());
    Published<MovingCardLook> straightLook{MovingCardLook{.insideABlurOfNothing = true}};
    LayerCache::current().clear();
    ImageRenderer straight(MovingCard{&straightLook});
    EXPECT_TRUE(samePixels(inItsLayer, straight.render(size, 2, Color::white())));
}

// A card half scrolled out of the top of a scroll view casts the shadow of its whole shape: the rows
// shown are those of the same cards drawn with nothing cut, 20 points (40 pixels) lower.
TEST_F(KeptLayerTest, AShadowAtAClipEdgeIsTheWholeShapesShadow) {
    Published<std::string> label{std::string("Speech")};
    ImageRenderer scrolled(keptScene(label));
    scrolled.graph().layout(ProposedSize::of(keptViewport));
    scrollOf(scrolled).offset = 60;
    Bitmap cut = scrolled.render(keptViewport, 2, Color::white());

    ImageRenderer whole(
        ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::clear()), KeptCards{&label}}));
    Bitmap all = whole.render({keptViewport.width, 400}, 2, Color::white());
    EXPECT_TRUE(samePixels(cut, all, 120));
    EXPECT_EQ(redrawsOf(scrolled, "card-0"), 1);
}

// A picture of two pixels, red on the left and blue on the right, as a PNG file in `folder`.
std::string halvesPicture(const testing::TempFolder& folder) {
    Bitmap halves = drawToBitmap({2, 1}, 1, [](Canvas& canvas) {
        Path left, right;
        left.addRect({{0, 0}, {1, 1}});
        right.addRect({{1, 0}, {1, 1}});
        canvas.fill(left, Color::hex(0xFF0000), {{0, 0}, {1, 1}});
        canvas.fill(right, Color::hex(0x0000FF), {{1, 0}, {1, 1}});
    });
    std::string path = folder.file("halves.png");
    EXPECT_TRUE(halves.writePng(path));
    return path;
}

// A picture file is drawn stretched over its frame, its left pixel on the left, and nowhere far from it.
TEST_F(KeptLayerTest, APictureFillsItsFrame) {
    testing::TempFolder folder("ui-picture");
    ImageRenderer renderer(
        ZStack(Alignment::topLeading(),
               {Shape::rectangle().fill(Color::white()),
                Image::file(halvesPicture(folder)).resizable().frame(40, 20).offset(30, 30)}));
    Bitmap bitmap = renderer.render({100, 80}, 2);
    enum class Seen { red, blue, white };
    struct Case {
        int x, y;
        Seen seen;
    };
    const Case cases[] = {{80, 80, Seen::red},    {120, 80, Seen::blue}, {4, 80, Seen::white},
                          {196, 80, Seen::white}, {100, 4, Seen::white}, {100, 156, Seen::white}};
    for (const Case& c : cases) {
        Rgba at = bitmap.pixel(c.x, c.y);
        switch (c.seen) {
        case Seen::red:
            EXPECT_GT(at.r, at.b + 0.4) << c.x << "," << c.y;
            break;
        case Seen::blue:
            EXPECT_GT(at.b, at.r + 0.4) << c.x << "," << c.y;
            break;
        case Seen::white:
            EXPECT_GT(std::min({at.r, at.g, at.b}), 0.98) << c.x << "," << c.y;
            break;
        }
    }
}

// What one card draws, each a value a change of which shows.
struct KeptLook {
    Color fill = Color::white();
    Color gradientEnd = Color::hex(0xCC6633);
    double radialEnd = 30;
    double lineWidth = 1;
    std::vector<double> dash{};
    double opacity = 0.8;
    double blur = 0;
    double clipRadius = 12;
    Color shadow = Color::black().opacity(0.2);
    std::string text = "Words";
    std::string image{};
    double imageSide = 16;
    bool operator==(const KeptLook&) const = default;
};

struct KeptLookCard {
    Published<KeptLook>* look;
    bool operator==(const KeptLookCard&) const = default;

    View body() const {
        const KeptLook& l = look->get();
        return ZStack(
                   Alignment::topLeading(),
                   {Shape::rectangle().fill(l.fill),
                    Shape::roundedRectangle(8).stroke(Color::hex(0x224466),
                                                      StrokeStyle{.lineWidth = l.lineWidth, .dash = l.dash}),
                    VStack({.spacing = 6},
                           {Text::verbatim(l.text).font(Font::system(13)),
                            Shape::rectangle()
                                .fill(LinearGradient{Gradient::colors({Color::hex(0x3366CC), l.gradientEnd}),
                                                     UnitPoint::leading(), UnitPoint::trailing()})
                                .frame(120, 24)
                                .opacity(l.opacity)
                                .blur(l.blur),
                            Image::file(l.image).resizable().frame(l.imageSide, l.imageSide)})
                        .padding(12),
                    Shape::rectangle()
                        .fill(RadialGradient{Gradient::colors({Color::hex(0xFFCC33), Color::hex(0x3366CC)}),
                                             UnitPoint::center(), 0, l.radialEnd})
                        .frame(40, 40)
                        .offset(110, 40)})
            .frame(160, 90)
            .clipShape(Shape::roundedRectangle(l.clipRadius))
            .shadow(l.shadow, 8, 0, 4)
            .accessibilityIdentifier("card")
            .padding(20);
    }
};

// Whatever a card's drawing changes in, its next frame draws it anew and shows what a first drawing
// of the changed card shows.
TEST_F(KeptLayerTest, EveryChangeOfWhatACardDrawsRedrawsIt) {
    struct Case {
        const char* name;
        std::function<void(KeptLook&)> change;
    };
    const std::vector<Case> cases = {
        {"the fill's red", [](KeptLook& l) { l.fill = Color::hex(0xE0FFFF); }},
        {"the fill's green", [](KeptLook& l) { l.fill = Color::hex(0xFFE0FF); }},
        {"the fill's blue", [](KeptLook& l) { l.fill = Color::hex(0xFFFFE0); }},
        {"the fill's opacity", [](KeptLook& l) { l.fill = Color::white().opacity(0.5); }},
        {"a gradient's colour", [](KeptLook& l) { l.gradientEnd = Color::hex(0x33CC66); }},
        {"a radial gradient's end radius", [](KeptLook& l) { l.radialEnd = 50; }},
        {"a line's width", [](KeptLook& l) { l.lineWidth = 3; }},
        {"a line's dashes",
         [](KeptLook& l) {
             l.dash = {4, 2};
         }},
        {"an opacity", [](KeptLook& l) { l.opacity = 0.4; }},
        {"a blur", [](KeptLook& l) { l.blur = 3; }},
        {"a clip", [](KeptLook& l) { l.clipRadius = 30; }},
        {"the shadow's colour", [](KeptLook& l) { l.shadow = Color::hex(0x3366CC).opacity(0.5); }},
        {"a text", [](KeptLook& l) { l.text = "Speech"; }},
        {"an image's size", [](KeptLook& l) { l.imageSide = 20; }},
    };
    testing::TempFolder folder("ui-kept");
    std::string picture = halvesPicture(folder);
    constexpr Size size{200, 130};
    for (const Case& c : cases) {
        Published<KeptLook> look{KeptLook{.image = picture}};
        ImageRenderer kept(KeptLookCard{&look});
        (void)kept.render(size, 2, Color::white());
        KeptLook changed = look.get();
        c.change(changed);
        look.set(changed);
        Bitmap redrawn = kept.render(size, 2, Color::white());

        LayerCache::current().clear(); // a first drawing, with nothing drawn before
        Published<KeptLook> freshLook{changed};
        ImageRenderer fresh(KeptLookCard{&freshLook});
        Bitmap drawn = fresh.render(size, 2, Color::white());

        EXPECT_TRUE(samePixels(redrawn, drawn)) << c.name;
        EXPECT_EQ(redrawsOf(kept, "card"), 2) << c.name;
    }
}

// A layer unblurred and opaque all over (a window's background) is composited within its bounds (and
// only a rectangle counts as all over), and drawn anew when its colours change, as a first drawing
// shows it.
TEST_F(KeptLayerTest, AnOpaqueUnblurredLayerShowsOnlyWithinItsBounds) {
    Published<Color> end{Color::hex(0x3366CC)};
    struct Background {
        Published<Color>* end;
        bool operator==(const Background&) const = default;
        View body() const {
            return Shape::rectangle()
                .fill(LinearGradient{Gradient::colors({Color::hex(0xFFCC33), end->get()}),
                                     UnitPoint::leading(), UnitPoint::trailing()})
                .frame(100, 60)
                .blur(0)
                .accessibilityIdentifier("background")
                .padding(20);
        }
    };
    ImageRenderer kept(Background{&end});
    (void)kept.render({140, 100}, 2, Color::white());
    Bitmap before = kept.render({140, 100}, 2, Color::white());
    for (auto [x, y] : {std::pair{39, 100}, std::pair{100, 39}, std::pair{241, 100}, std::pair{100, 161}}) {
        EXPECT_EQ(before.pixel(x, y), (Rgba{1, 1, 1, 1})) << x << "," << y << " lies outside the layer";
    }
    EXPECT_TRUE(findByIdentifier(*kept.graph().root(), "background")->keptLayer->keepsOpaque());
    // Two opaque squares with a gap between them fill no rectangle: the gap stays clear.
    ImageRenderer apart(HStack({.spacing = 10}, {Shape::rectangle().fill(Color::black()).frame(40, 40),
                                                 Shape::rectangle().fill(Color::black()).frame(40, 40)})
                            .blur(0)
                            .accessibilityIdentifier("squares")
                            .padding(20));
    (void)apart.render({140, 100}, 2, Color::white());
    EXPECT_EQ(apart.render({140, 100}, 2, Color::white()).pixel(130, 80), (Rgba{1, 1, 1, 1})) << "the gap";
    EXPECT_FALSE(findByIdentifier(*apart.graph().root(), "squares")->keptLayer->keepsOpaque());
    end.set(Color::hex(0x33CC66));
    Bitmap redrawn = kept.render({140, 100}, 2, Color::white());
    EXPECT_FALSE(samePixels(redrawn, before));
    LayerCache::current().clear(); // a first drawing, with nothing drawn before
    Published<Color> freshEnd{Color::hex(0x33CC66)};
    ImageRenderer fresh(Background{&freshEnd});
    EXPECT_TRUE(samePixels(redrawn, fresh.render({140, 100}, 2, Color::white())));
}

// A list of rows, as many as the model says, longer than the scroll view that shows it.
struct ScrolledRows {
    Published<int>* rows;
    bool operator==(const ScrolledRows&) const = default;

    View body() const {
        std::vector<View> list;
        for (int i = 0; i < rows->get(); ++i) {
            list.push_back(Text::verbatim(std::to_string(i + 1) + " of " + std::to_string(rows->get()))
                               .font(Font::system(12))
                               .frame(120, 24));
        }
        return HStack({.spacing = 0},
                      {Shape::rectangle().fill(Color::hex(0xDDE4F0)).frame(50, 150),
                       ScrollView({.showsIndicators = false}, VStack({.spacing = 4}, std::move(list)))
                           .frame(150, 150)})
            .blur(0)
            .accessibilityIdentifier("columns");
    }
};

// An unblurred layer whose content changes in part (a dot that moves) draws again only those rows,
// and its outline and elliptical glow, and a glow painted on a shape drawn scaled, which its bands
// cut, come out as a first drawing draws them.
TEST_F(KeptLayerTest, AnUnblurredLayerDrawnInPartDrawsItsOutlineAndGlowAsAWholeDrawing) {
    constexpr Size size{200, 260};
    struct Panel {
        Published<double>* dotY;
        bool operator==(const Panel&) const = default;
        View body() const {
            return ZStack(Alignment::topLeading(),
                          {Shape::rectangle().fill(Color::clear()).frame(160, 220), cornerGlow(),
                           Shape::rectangle()
                               .fill(RadialGradient{
                                   Gradient{{{Color::hex(0x3366CC, 0.5), 0}, {Color::hex(0x3366CC, 0), 0.8}}},
                                   {0.3, 0.6},
                                   0,
                                   70})
                               .frame(150, 200)
                               .scaleEffect(1.137, 0.913),
                           Shape::circle().fill(Color::hex(0xCC6633)).frame(8, 8).offset(70, dotY->get())})
                .background(Shape::roundedRectangle(12).fill(Color::white().opacity(0.6)))
                .clipShape(Shape::roundedRectangle(12))
                .overlay(Shape::roundedRectangle(12).strokeBorder(Color::hex(0x336699), {.lineWidth = 0.5}))
                .blur(0)
                .accessibilityIdentifier("panel")
                .padding(20);
        }
    };
    LayerCache::current().clear();
    Published<double> dotY{120.0};
    ImageRenderer kept(Panel{&dotY});
    (void)kept.render(size, 2, Color::white());
    std::vector<std::pair<double, Bitmap>> shown;
    for (double y : {140.0, 170.0, 60.0, 200.0}) {
        dotY.set(y);
        shown.emplace_back(y, kept.render(size, 2, Color::white()));
    }
    Node* panel = findByIdentifier(*kept.graph().root(), "panel");
    ASSERT_TRUE(panel && panel->keptLayer);
    EXPECT_EQ(panel->keptLayer->redrawsInPart(), 4);
    for (const auto& [y, picture] : shown) {
        LayerCache::current().clear(); // a first drawing, with nothing kept
        Published<double> freshY{y};
        ImageRenderer fresh(Panel{&freshY});
        EXPECT_TRUE(samePixels(picture, fresh.render(size, 2, Color::white()))) << "the dot at " << y;
    }
}

// An unblurred layer holding a scroll view draws in part when the page in it grows longer (another
// page shown): the layer's bounds end at the scroll view's edge, not at its content's.
TEST_F(KeptLayerTest, ALayerHoldingAScrollViewDrawsInPartWhenItsContentGrows) {
    Published<int> rows{12};
    ImageRenderer kept(ScrolledRows{&rows});
    (void)kept.render(keptViewport, 2, Color::white());
    rows.set(30);
    Bitmap redrawn = kept.render(keptViewport, 2, Color::white());
    const KeptLayer& layer = *findByIdentifier(*kept.graph().root(), "columns")->keptLayer;
    EXPECT_EQ(layer.redraws(), 2);
    EXPECT_EQ(layer.redrawsInPart(), 1);

    LayerCache::current().clear(); // a first drawing, with nothing drawn before
    Published<int> freshRows{30};
    ImageRenderer fresh(ScrolledRows{&freshRows});
    EXPECT_TRUE(samePixels(redrawn, fresh.render(keptViewport, 2, Color::white())));
}

// A screen with a picture moved about under its rounded clip, the picture reaching past the screen's
// edge by a different length at each place, in a card. Kept by the card's shadow, by a blur of the card
// too small to move a pixel, by such a blur of the clipped screen itself, or not kept.
struct ClippedScreen {
    enum class Kept { byCardShadow, byCardBlur, byScreenBlur, none };
    Published<Point>* at;
    Kept kept;
    bool operator==(const ClippedScreen&) const = default;

    View body() const {
        View screen =
            ZStack(
                Alignment::topLeading(),
                {Shape::rectangle().fill(Color::hex(0x2B4476)),
                 Shape::circle().fill(Color::hex(0xFF9433)).frame(90, 90).offset(at->get().x, at->get().y)})
                .frame(160, 100, Alignment::topLeading())
                .clipShape(Shape::roundedRectangle(6));
        if (kept == Kept::byScreenBlur) {
            screen = screen.blur(0).accessibilityIdentifier("kept");
        }
        View card =
            VStack({.spacing = 6}, {Text::verbatim("Position").font(Font::system(12)), screen.padding(6)})
                .padding(10)
                .background(Shape::roundedRectangle(12).fill(Color::white()))
                .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                         Alignment::topTrailing());
        if (kept == Kept::byCardShadow) {
            card = card.shadow(Color::black().opacity(0.2), 12, 0, 6).accessibilityIdentifier("kept");
        } else if (kept == Kept::byCardBlur) {
            card = card.blur(0).accessibilityIdentifier("kept");
        }
        return card.padding(20);
    }
};

// What a clip shape cuts is not part of the layer around it or of its own: a picture moved under the
// clip, reaching past it by another length or not at all, leaves the layer's bounds as they were, so
// the layer draws again in part, and shows what a first drawing shows; unblurred, what the card shows
// drawn straight.
TEST_F(KeptLayerTest, APictureMovedUnderAClipShapeDrawsTheLayerAroundItInPart) {
    using Kept = ClippedScreen::Kept;
    struct Case {
        const char* name;
        Kept kept;
        int inPart;
    };
    // A shadowed layer draws its first change whole, keeping what it needs to draw the next ones in part.
    const Case cases[] = {
        {"the card's shadow", Kept::byCardShadow, 5},
        {"the card unblurred", Kept::byCardBlur, 6},
        {"the clipped screen unblurred", Kept::byScreenBlur, 6},
    };
    constexpr Size size{240, 220};
    // Past the clip by another length each time, and twice within it.
    const Point places[] = {{-30, 40}, {100, 50}, {30, 5}, {110, -40}, {-20, 60}, {40, 8}};
    for (const Case& c : cases) {
        LayerCache::current().clear();
        Published<Point> at{Point{60, 20}};
        ImageRenderer kept(ClippedScreen{&at, c.kept});
        (void)kept.render(size, 2, Color::white());
        std::vector<std::pair<Point, Bitmap>> shown;
        for (const Point place : places) {
            at.set(place);
            shown.emplace_back(place, kept.render(size, 2, Color::white()));
        }
        EXPECT_EQ(findByIdentifier(*kept.graph().root(), "kept")->keptLayer->redrawsInPart(), c.inPart)
            << c.name;
        for (const auto& [place, picture] : shown) {
            LayerCache::current().clear(); // a first drawing, with nothing kept
            Published<Point> freshAt{place};
            ImageRenderer fresh(ClippedScreen{&freshAt, c.kept});
            EXPECT_TRUE(samePixels(picture, fresh.render(size, 2, Color::white())))
                << c.name << ", the picture at " << place.x << ", " << place.y;
            if (c.kept != Kept::byCardShadow) {
                // Composited from a layer, the clip's edge differs from the one drawn straight by rounding.
                ImageRenderer straight(ClippedScreen{&freshAt, Kept::none});
                EXPECT_TRUE(samePixelsWithin(picture, straight.render(size, 2, Color::white()), 2))
                    << c.name << " against the card drawn straight, the picture at " << place.x << ", "
                    << place.y;
            }
        }
    }
}

// A layer holds all its view draws, however far the effects of what the view holds reach past their
// frames: a shadow falling far below, a blur, a scale and a turn inside a card, each kept by a blur of
// the card too small to move a pixel, show what the card shows drawn straight.
TEST_F(KeptLayerTest, ALayerHoldsWhatTheEffectsInsideItDrawPastTheirFrames) {
    struct Case {
        const char* name;
        std::function<View(View)> effect;
    };
    const Case cases[] = {
        {"a shadow falling far", [](View v) { return v.shadow(Color::black().opacity(0.5), 6, 0, 24); }},
        {"a blur", [](View v) { return v.blur(8); }},
        {"a scale", [](View v) { return v.scaleEffect(1.6, 1.6); }},
        {"a turn", [](View v) { return v.rotationEffect(30); }},
        {"a stroke along the edge",
         [](View) {
             return Shape::roundedRectangle(4).stroke(Color::hex(0x2B4476), {.lineWidth = 6}).frame(60, 30);
         }},
    };
    constexpr Size size{200, 200};
    for (const Case& c : cases) {
        auto card = [&c] {
            View inner = c.effect(Shape::roundedRectangle(4).fill(Color::hex(0xFF9433)).frame(60, 30));
            return VStack({inner}).frame(80, 50);
        };
        LayerCache::current().clear();
        ImageRenderer kept(card().blur(0).padding(60));
        ImageRenderer straight(card().padding(60));
        EXPECT_TRUE(
            samePixels(kept.render(size, 2, Color::white()), straight.render(size, 2, Color::white())))
            << c.name;
    }
}

// What a text draws past its frame is room the layer around it gives once, however deep the text lies:
// a card's layer takes as many pixels with its text one stack deep as six.
TEST_F(KeptLayerTest, ALayersRoomForGlyphsIsTheSameHoweverDeepTheTextLies) {
    auto cardBytes = [](int depth) {
        View content = Text::verbatim("Words").font(Font::system(13));
        for (int i = 0; i < depth; ++i) {
            content = VStack({content});
        }
        LayerCache::current().clear();
        {
            // A badge past its corner: no outline stands for what it draws, which its layer keeps.
            ImageRenderer renderer(
                content.padding(10)
                    .background(Shape::roundedRectangle(8).fill(Color::white()))
                    .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                             Alignment::topTrailing())
                    .shadow(Color::black().opacity(0.2), 8, 0, 4)
                    .padding(30));
            (void)renderer.render({200, 120}, 2, Color::white());
        } // its layer goes to the cache
        return LayerCache::current().bytes();
    };
    const std::size_t shallow = cardBytes(1);
    EXPECT_GT(shallow, 0u);
    EXPECT_EQ(cardBytes(6), shallow);
}

// A card blurred by nothing while a model says so: kept in a layer then, drawn straight else.
struct SometimesKept {
    Published<bool>* kept;
    bool operator==(const SometimesKept&) const = default;
    View body() const {
        View card =
            Text::verbatim("Words").padding(10).background(Shape::roundedRectangle(8).fill(Color::white()));
        return (kept->get() ? card.blur(0) : card).accessibilityIdentifier("card").padding(10);
    }
};

// A view that no longer has the blur its layer was kept for lets the layer go, to the cache, and draws
// what it draws straight; given the blur again, it finds the layer there.
TEST_F(KeptLayerTest, AViewThatLosesItsBlurLetsItsLayerGo) {
    LayerCache::current().clear();
    Published<bool> kept{true};
    ImageRenderer renderer(SometimesKept{&kept});
    const Bitmap before = renderer.render({120, 60}, 2, Color::white()).copy();
    ASSERT_NE(findByIdentifier(*renderer.graph().root(), "card")->keptLayer, nullptr);
    kept.set(false);
    EXPECT_TRUE(samePixels(renderer.render({120, 60}, 2, Color::white()), before));
    EXPECT_EQ(findByIdentifier(*renderer.graph().root(), "card")->keptLayer, nullptr);
    EXPECT_EQ(LayerCache::current().size(), 1u);
    kept.set(true);
    (void)renderer.render({120, 60}, 2, Color::white());
    EXPECT_EQ(findByIdentifier(*renderer.graph().root(), "card")->keptLayer->redraws(), 1) << "found";
}

} // namespace
} // namespace marlet::platform::ui
