#include "platform/ui/render/BackingStore.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class BackingStoreTest : public testing::PlatformTest {};

constexpr Size damageSize{240, 160};

// What the scene draws, each a value whose change shows somewhere.
struct DamageLook {
    std::string title = "Words";
    Color titleColor = Color::black();
    double boxX = 20;
    Color boxColor = Color::hex(0x3366CC);
    Color gradientEnd = Color::hex(0xCC6633);
    bool redOnTop = false;
    bool oneGroup = false;
    double groupOpacity = 0.5;
    double clipRadius = 4;
    bool dotInsideClip = true;
    Color shadow = Color::black().opacity(0.3);
    std::string cardText = "Days";
    std::string layerText = "Speech";
    bool badgeHidden = false;
    double strokeWidth = 1;
    bool operator==(const DamageLook&) const = default;
};

struct DamageScene {
    Published<DamageLook>* look;
    bool operator==(const DamageScene&) const = default;

    static View square(Color color, double x) {
        return Shape::rectangle().fill(color).frame(30, 30).offset(x, 60);
    }
    View overlapping(const DamageLook& l) const {
        View red = square(Color::hex(0xFF0000).opacity(0.8), 150);
        View green = square(Color::hex(0x00AA00).opacity(0.8), 165);
        return l.redOnTop ? ZStack(Alignment::topLeading(), {green, red})
                          : ZStack(Alignment::topLeading(), {red, green});
    }
    // Two translucent squares over each other, composited alone each or as one group.
    View groups(const DamageLook& l) const {
        View a = Shape::rectangle().fill(Color::hex(0x8800FF)).frame(30, 30).offset(20, 0);
        View b = Shape::rectangle().fill(Color::hex(0x8800FF)).frame(30, 30).offset(35, 0);
        if (l.oneGroup) {
            return ZStack(Alignment::topLeading(), {a, b}).opacity(l.groupOpacity).offset(0, 120);
        }
        return ZStack(Alignment::topLeading(), {a.opacity(l.groupOpacity), b.opacity(l.groupOpacity)})
            .offset(0, 120);
    }
    View clipped(const DamageLook& l) const {
        View dot = Shape::circle().fill(Color::hex(0xFFAA00)).frame(16, 16).offset(30, 8);
        View box = Shape::rectangle().fill(Color::hex(0x224466)).frame(40, 30);
        if (l.dotInsideClip) {
            return ZStack(Alignment::topLeading(), {box, dot})
                .clipShape(Shape::roundedRectangle(l.clipRadius))
                .offset(80, 80);
        }
        return ZStack(Alignment::topLeading(), {box.clipShape(Shape::roundedRectangle(l.clipRadius)), dot})
            .offset(80, 80);
    }
    View body() const {
        const DamageLook& l = look->get();
        return ZStack(
            Alignment::topLeading(),
            {Shape::rectangle().fill(LinearGradient{Gradient::colors({Color::hex(0xEEF2FF), l.gradientEnd}),
                                                    UnitPoint::top(), UnitPoint::bottom()}),
             Text::verbatim(l.title).font(Font::system(13)).foreground(l.titleColor).offset(10, 8),
             Shape::rectangle().fill(l.boxColor).frame(20, 12).offset(l.boxX, 32), overlapping(l), groups(l),
             clipped(l),
             Text::verbatim(l.cardText)
                 .font(Font::system(11))
                 .padding(6)
                 .background(Shape::roundedRectangle(6).fill(Color::white()))
                 .shadow(l.shadow, 6, 0, 3)
                 .offset(150, 110),
             Text::verbatim(l.layerText).font(Font::system(12)).blur(0).offset(10, 130),
             Shape::capsule().fill(Color::hex(0xCC0033)).frame(24, 10).hidden(l.badgeHidden).offset(200, 10),
             Shape::roundedRectangle(5)
                 .stroke(Color::hex(0x112233), StrokeStyle{.lineWidth = l.strokeWidth})
                 .frame(30, 20)
                 .offset(200, 70)});
    }
};

// Whatever the scene's drawing changes in (a text, its colour alone, a place, the order of two
// shapes, groups composited alone, a clip, a shadow, a text inside a kept layer, a view hidden), the
// next frame shows what a first drawing of the changed scene shows, and shows it changed, drawing
// less than the whole picture unless the change covers it.
TEST_F(BackingStoreTest, AFrameDrawnOnlyWhereItChangedShowsWhatAFirstDrawingShows) {
    struct Case {
        const char* name;
        std::function<void(DamageLook&)> change;
        bool drawsAll = false;
    };
    const std::vector<Case> cases = {
        {"a text", [](DamageLook& l) { l.title = "Words typed"; }},
        {"a text's colour alone", [](DamageLook& l) { l.titleColor = Color::hex(0xCC3300); }},
        {"a shape's place", [](DamageLook& l) { l.boxX = 60; }},
        {"a shape's colour", [](DamageLook& l) { l.boxColor = Color::hex(0x33CC66); }},
        {"the background gradient", [](DamageLook& l) { l.gradientEnd = Color::hex(0x66CC33); }, true},
        {"the order of two shapes", [](DamageLook& l) { l.redOnTop = true; }},
        {"two groups composited as one", [](DamageLook& l) { l.oneGroup = true; }},
        {"a group's opacity", [](DamageLook& l) { l.groupOpacity = 0.7; }},
        {"a clip", [](DamageLook& l) { l.clipRadius = 14; }},
        {"a shape out of a clip", [](DamageLook& l) { l.dotInsideClip = false; }},
        {"a shadow's colour", [](DamageLook& l) { l.shadow = Color::hex(0x3366CC).opacity(0.6); }},
        {"a shadowed card's text", [](DamageLook& l) { l.cardText = "Weeks"; }},
        {"a text inside a kept layer", [](DamageLook& l) { l.layerText = "Voice"; }},
        {"a view hidden", [](DamageLook& l) { l.badgeHidden = true; }},
        {"a line's width", [](DamageLook& l) { l.strokeWidth = 3; }},
    };
    for (const Case& c : cases) {
        Published<DamageLook> look{DamageLook{}};
        ImageRenderer kept(DamageScene{&look});
        (void)kept.render(damageSize, 2, Color::white());
        Bitmap before = kept.render(damageSize, 2, Color::white());
        DamageLook changed = look.get();
        c.change(changed);
        look.set(changed);
        Bitmap redrawn = kept.render(damageSize, 2, Color::white());

        LayerCache::current().clear(); // a first drawing, with nothing drawn before
        Published<DamageLook> freshLook{changed};
        ImageRenderer fresh(DamageScene{&freshLook});
        Bitmap drawn = fresh.render(damageSize, 2, Color::white());

        EXPECT_TRUE(samePixels(redrawn, drawn)) << c.name;
        EXPECT_FALSE(samePixels(redrawn, before)) << c.name;
        EXPECT_EQ(kept.backing().lastDamage().rows(320) == 320, c.drawsAll) << c.name;
    }
}

// The first two frames draw all of the picture (the first keeps nothing); then a frame that changes
// nothing draws nothing, one whose text changes draws that text's corner of the picture alone, as do
// two changes with the rest of the drawing between them, and a new size draws all of it.
TEST_F(BackingStoreTest, AFrameDrawsOnlyTheDamageItsChangesMake) {
    Published<DamageLook> look{DamageLook{}};
    ImageRenderer renderer(DamageScene{&look});
    const int height = 320;
    for (int frame = 0; frame < 2; ++frame) {
        (void)renderer.render(damageSize, 2, Color::white());
        EXPECT_EQ(renderer.backing().lastDamage().rows(height), height) << frame;
    }

    (void)renderer.render(damageSize, 2, Color::white());
    EXPECT_TRUE(renderer.backing().lastDamage().isEmpty());

    DamageLook changed = look.get();
    changed.title = "Wards";
    look.set(changed);
    (void)renderer.render(damageSize, 2, Color::white());
    const Damage& damage = renderer.backing().lastDamage();
    ASSERT_FALSE(damage.isEmpty());
    EXPECT_LT(damage.rows(height), height / 6);
    for (const Damage::Band& band : damage.bands()) {
        EXPECT_LT(band.y1, 60) << "the title lies at the top";
    }

    // The first and the last but one of the views change: those drawn between them are matched and
    // drawn again nowhere.
    changed.title = "Words";
    changed.badgeHidden = true;
    look.set(changed);
    (void)renderer.render(damageSize, 2, Color::white());
    ASSERT_FALSE(renderer.backing().lastDamage().isEmpty());
    for (const Damage::Band& band : renderer.backing().lastDamage().bands()) {
        EXPECT_LT(band.y1, 60) << "the title and the badge lie at the top";
    }

    (void)renderer.render({200, 160}, 2, Color::white());
    EXPECT_EQ(renderer.backing().lastDamage().rows(320), 320);
}

// The damage scene beside a drawing that counts how often it is drawn: recorded, or drawn into pixels.
struct CountedDamageScene {
    Published<DamageLook>* look;
    int* drawn;
    bool operator==(const CountedDamageScene&) const = default;
    View body() const {
        int* const count = drawn;
        return ZStack(Alignment::topLeading(), {DamageScene{look}, CanvasView([count](Canvas&, const Rect&) {
                                                                       ++*count;
                                                                   }).frame(10, 10)});
    }
};

// A frame that goes back to the frame before (a change taken back) puts back the rows the change drew,
// or the picture before where the change drew most of it, and draws nothing, as does the change made
// again, and shows what a first drawing shows; going on to a third frame instead draws it.
TEST_F(BackingStoreTest, AFrameThatGoesBackToTheOneBeforeDrawsNothing) {
    struct Case {
        const char* name;
        std::function<void(DamageLook&)> change;
    };
    const std::vector<Case> cases = {
        {"a text", [](DamageLook& l) { l.title = "Words typed"; }},
        {"a shape's place", [](DamageLook& l) { l.boxX = 60; }},
        {"a shadowed card's text", [](DamageLook& l) { l.cardText = "Weeks"; }},
        {"a text inside a kept layer", [](DamageLook& l) { l.layerText = "Voice"; }},
        {"a view hidden", [](DamageLook& l) { l.badgeHidden = true; }},
        {"the background gradient", [](DamageLook& l) { l.gradientEnd = Color::hex(0x66CC33); }},
    };
    for (const Case& c : cases) {
        Published<DamageLook> look{DamageLook{}};
        int drawn = 0;
        ImageRenderer kept(CountedDamageScene{&look, &drawn});
        (void)kept.render(damageSize, 2, Color::white());
        const Bitmap first = kept.render(damageSize, 2, Color::white()).copy();
        DamageLook changed = look.get();
        c.change(changed);
        const Bitmap second = [&] {
            look.set(changed);
            return kept.render(damageSize, 2, Color::white()).copy();
        }();
        for (const auto& [frameLook, picture] : {std::pair{DamageLook{}, &first}, std::pair{changed, &second},
                                                 std::pair{DamageLook{}, &first}}) {
            look.set(frameLook);
            const int before = drawn;
            EXPECT_TRUE(samePixels(kept.render(damageSize, 2, Color::white()), *picture)) << c.name;
            EXPECT_EQ(drawn - before, 1) << c.name << ": recorded, not drawn";
        }
        DamageLook third = changed;
        third.titleColor = Color::hex(0xCC3300);
        look.set(third);
        const int before = drawn;
        (void)kept.render(damageSize, 2, Color::white());
        EXPECT_EQ(drawn - before, 2) << c.name << ": a third frame";
    }
}

// Going round three frames that each change most of the picture (tabs) draws each once: the pictures
// of the last two are kept, and the third frame's turn puts one back. A fourth frame is drawn.
TEST_F(BackingStoreTest, GoingRoundThreePicturesDrawsEachOnce) {
    const Color ends[] = {Color::hex(0x66CC33), Color::hex(0x3366CC), Color::hex(0xCC3366)};
    Published<DamageLook> look{DamageLook{}};
    int drawn = 0;
    ImageRenderer kept(CountedDamageScene{&look, &drawn});
    (void)kept.render(damageSize, 2, Color::white()); // a first picture, which keeps nothing
    std::vector<Bitmap> pictures;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(ends); ++i) {
            DamageLook changed;
            changed.gradientEnd = ends[i];
            look.set(changed);
            const int before = drawn;
            Bitmap picture = kept.render(damageSize, 2, Color::white()).copy();
            // Recorded each frame, and drawn into pixels in the first round alone.
            EXPECT_EQ(drawn - before, round == 0 ? 2 : 1) << "round " << round << ", frame " << i;
            if (round == 0) {
                pictures.push_back(std::move(picture));
            } else {
                EXPECT_TRUE(samePixels(picture, pictures[i])) << "round " << round << ", frame " << i;
            }
        }
    }
    DamageLook fourth;
    fourth.gradientEnd = Color::hex(0x333333);
    look.set(fourth);
    const int before = drawn;
    (void)kept.render(damageSize, 2, Color::white());
    EXPECT_EQ(drawn - before, 2) << "a fourth frame";
}

// A translucent card with a pair of shadows and an outline, as a stage: a line of text at its top, a
// translucent badge with a shadow of its own and a dot at half opacity lower down; the dot's size,
// place or opacity, the badge's shadow, the card's fill or the card's shadow changes. A second
// shadowed card lies below.
struct StageLook {
    double dot = 6;
    double dotShift = 0;
    double dotOpacity = 0.5;
    Color fill = Color::white().opacity(0.6);
    Color shadow = Color::black().opacity(0.25);
    Color badgeShadow = Color::black().opacity(0.2);
    bool operator==(const StageLook&) const = default;
};

struct StageScene {
    Published<StageLook>* look;
    bool operator==(const StageScene&) const = default;

    View body() const {
        return VStack(
            {.alignment = HorizontalAlignment::leading, .spacing = 10},
            {stage(look->get()), Text::verbatim("Weeks")
                                     .font(Font::system(11))
                                     .padding(6)
                                     .background(Shape::roundedRectangle(6).fill(Color::white().opacity(0.6)))
                                     .shadow(Color::black().opacity(0.2), 6, 0, 3)
                                     .padding({.leading = 20})});
    }
    static View stage(const StageLook& l) {
        return VStack({.spacing = 0}, {Text::verbatim("Dictation").font(Font::system(12)).frame(200, 30),
                                       Shape::rectangle()
                                           .fill(Color::clear())
                                           .frame(200, 150)
                                           .overlay(Shape::roundedRectangle(4)
                                                        .fill(Color::white().opacity(0.5))
                                                        .frame(40, 16)
                                                        .shadow(l.badgeShadow, 4, 0, 2)),
                                       Shape::circle()
                                           .fill(Color::hex(0xCC6633))
                                           .frame(l.dot, l.dot)
                                           .offset(0, l.dotShift)
                                           .opacity(l.dotOpacity)
                                           .frame(200, 20),
                                       Shape::rectangle().fill(Color::clear()).frame(200, 40)})
            .background(Shape::roundedRectangle(12).fill(l.fill))
            .clipShape(Shape::roundedRectangle(12))
            .overlay(Shape::roundedRectangle(12).strokeBorder(Color::hex(0x336699), {.lineWidth = 0.5}))
            .shadow(l.shadow, 12, 0, 8)
            .shadow(Color::black().opacity(0.04), 1, 0, 1)
            .padding({.top = 20, .leading = 20});
    }
};

// A change inside a shadowed card, of a shape or of a shadow or group inside it, draws the card again
// only in the rows its shadows carry the change to, where the shape was and where it is; a change of
// the card's fill or its own shadow draws all of it. Either way the frame shows what a first drawing
// of the changed card shows.
TEST_F(BackingStoreTest, AChangeInsideAShadowedCardDrawsOnlyTheRowsItsShadowsReach) {
    constexpr Size size{240, 340};
    struct Case {
        const char* name;
        std::function<void(StageLook&)> change;
        int mostFirstRow;  // the damage's first row is at most this (device pixels)
        int leastFirstRow; // and at least this
    };
    // The card's rows are 40 to 520; the dot's group's about 400 to 440 (106 to 146 moved up), the
    // badge's shadow's about 200 to 266, and the card's two shadows reach (2 × 12 + 2 + 8) +
    // (2 × 1 + 2 + 1) = 39 points, 78 pixels, past them.
    const std::vector<Case> cases = {
        {"the dot's size", [](StageLook& l) { l.dot = 12; }, 400, 300},
        {"the dot moved up", [](StageLook& l) { l.dotShift = -150; }, 60, 0},
        {"the dot's opacity", [](StageLook& l) { l.dotOpacity = 0.8; }, 400, 300},
        {"the card's fill", [](StageLook& l) { l.fill = Color::hex(0xDDEEFF).opacity(0.6); }, 40, -100},
        {"the badge's shadow", [](StageLook& l) { l.badgeShadow = Color::hex(0x3366CC).opacity(0.5); }, 200,
         100},
        {"the card's shadow", [](StageLook& l) { l.shadow = Color::hex(0x3366CC).opacity(0.4); }, 40, -100},
    };
    for (const Case& c : cases) {
        Published<StageLook> look{StageLook{}};
        ImageRenderer kept(StageScene{&look});
        (void)kept.render(size, 2, Color::white());
        (void)kept.render(size, 2, Color::white());
        StageLook changed = look.get();
        c.change(changed);
        look.set(changed);
        Bitmap redrawn = kept.render(size, 2, Color::white());
        const Damage& damage = kept.backing().lastDamage();
        ASSERT_FALSE(damage.isEmpty()) << c.name;
        EXPECT_LE(damage.bands().front().y0, c.mostFirstRow) << c.name;
        EXPECT_GE(damage.bands().front().y0, c.leastFirstRow) << c.name;

        LayerCache::current().clear();
        Published<StageLook> freshLook{changed};
        ImageRenderer fresh(StageScene{&freshLook});
        EXPECT_TRUE(samePixels(redrawn, fresh.render(size, 2, Color::white()))) << c.name;
    }
}

// A clear group leaves every pixel as it was, so what changes inside it (a faded-out part of a scene
// that still moves) damages nothing, in the card's kept layer or the window; one barely showing, or a
// group fading out to clear, is drawn again. Each frame shows what a first drawing shows.
TEST_F(BackingStoreTest, WhatChangesInsideAClearGroupDamagesNothing) {
    constexpr Size size{240, 340};
    struct Case {
        const char* name;
        double opacityBefore;
        double opacityAfter;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"a clear dot", 0, 0, false},
        {"a dot barely showing", 0.01, 0.01, true},
        {"a dot fading out to clear", 0.5, 0, true},
        {"a clear dot showing", 0, 0.5, true},
    };
    for (const Case& c : cases) {
        Published<StageLook> look{StageLook{.dotOpacity = c.opacityBefore}};
        ImageRenderer kept(StageScene{&look});
        (void)kept.render(size, 2, Color::white());
        (void)kept.render(size, 2, Color::white());
        StageLook changed = look.get();
        changed.dot = 12;
        changed.dotShift = -40;
        changed.dotOpacity = c.opacityAfter;
        look.set(changed);
        Bitmap redrawn = kept.render(size, 2, Color::white());
        EXPECT_EQ(!kept.backing().lastDamage().isEmpty(), c.damaged) << c.name;

        LayerCache::current().clear();
        Published<StageLook> freshLook{changed};
        ImageRenderer fresh(StageScene{&freshLook});
        EXPECT_TRUE(samePixels(redrawn, fresh.render(size, 2, Color::white()))) << c.name;
    }
}

// A frame's bitmap is the kept pixels themselves, lent, not a copy of them; a frame drawn while the
// last one's bitmap is still held draws into a copy and leaves the held one as it was.
TEST_F(BackingStoreTest, AFramesBitmapIsLentAndAHeldOneKeepsItsPixels) {
    Published<DamageLook> look{DamageLook{}};
    ImageRenderer renderer(DamageScene{&look});
    (void)renderer.render(damageSize, 2, Color::white());
    (void)renderer.render(damageSize, 2, Color::white());
    DamageLook changed = look.get();
    changed.title = "Wards";
    look.set(changed);
    Bitmap held = renderer.render(damageSize, 2, Color::white());
    EXPECT_TRUE(held.isShared()) << "the kept pixels, lent";
    Bitmap shown = held.copy();
    changed.title = "Words typed";
    look.set(changed);
    Bitmap next = renderer.render(damageSize, 2, Color::white());
    EXPECT_TRUE(samePixels(held, shown)) << "a held frame keeps its pixels";
    EXPECT_FALSE(samePixels(next, shown));
    EXPECT_TRUE(next.isShared());
}

// A bitmap drawn on a canvas (a scene's sprite) is drawn again where it moves to and as it fades,
// with what the canvas draws after it, as a first drawing shows it.
TEST_F(BackingStoreTest, ABitmapOnACanvasIsDrawnAgainAsItMovesOrFades) {
    Bitmap sprite(8, 8);
    cairo_t* cr = cairo_create(sprite.surface());
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.2);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(sprite.surface());
    struct Place {
        double x;
        double alpha;
    };
    const auto drawing = [&](Place place) -> BackingStore::Drawing {
        return [&sprite, place](Canvas& canvas) {
            canvas.paint(Rgba{1, 1, 1, 1});
            canvas.drawBitmap(sprite, {{place.x, 10}, {8, 8}}, place.alpha);
            Path bar;
            bar.addRect({{100, 40}, {20, 6}});
            canvas.fill(bar, Color::hex(0x3366CC), {});
        };
    };
    const Size size{140, 60};
    for (const Place changed : {Place{60, 1}, Place{10, 0.4}}) {
        BackingStore kept;
        (void)kept.draw(size, 2, drawing({10, 1}));
        const Bitmap before = kept.draw(size, 2, drawing({10, 1}));
        const Bitmap redrawn = kept.draw(size, 2, drawing(changed));
        BackingStore fresh;
        EXPECT_TRUE(redrawn == fresh.draw(size, 2, drawing(changed))) << changed.x << " " << changed.alpha;
        EXPECT_FALSE(redrawn == before) << changed.x << " " << changed.alpha;
    }
}

// Damage keeps bands of rows far apart as they are, in whole rows and in order, merges those that
// lie close, and past its most bands merges the two closest, so that every row added stays covered.
TEST_F(BackingStoreTest, DamageKeepsFewBandsThatCoverAllItWasGiven) {
    Damage apart;
    apart.add(DeviceBox{300, 100.5, 310, 110.2});
    apart.add(DeviceBox{0, 0.5, 10, 10});
    EXPECT_EQ(apart.bands(), (std::vector<Damage::Band>{{0, 10}, {100, 111}}));

    Damage close;
    close.add(DeviceBox{0, 0, 10, 10});
    close.add(DeviceBox{50, 14, 60, 20});
    close.add(DeviceBox{5, 40, 6, 50});
    close.add(DeviceBox{5, 18, 6, 36});
    EXPECT_EQ(close.bands(), (std::vector<Damage::Band>{{0, 50}}));

    Damage many;
    std::vector<Damage::Band> given;
    for (int i = 0; i < 24; ++i) {
        const int y = i * 100 + (i % 3) * 20;
        given.push_back({y, y + 10});
        many.add(given.back());
    }
    EXPECT_EQ(many.bands().size(), Damage::mostBands);
    for (const Damage::Band& band : given) {
        EXPECT_TRUE(std::ranges::any_of(many.bands(), [&](const Damage::Band& kept) {
            return kept.y0 <= band.y0 && kept.y1 >= band.y1;
        })) << band.y0;
    }
    EXPECT_TRUE(std::ranges::is_sorted(many.bands(), {}, &Damage::Band::y0));
    // Every third gap is 50 rows, the others 110: the seven short ones close first, then the first
    // long one.
    EXPECT_EQ(many.bands().front(), (Damage::Band{0, 130}));
    EXPECT_EQ(many.rows(3000), 7 * 70 + 130 + 8 * 10);
}

// A picture drawn again in bands shows what it showed, wherever a band starts: across a fan of thin
// slivers (whose edges Cairo rasterises otherwise in the row they begin in) and round-capped strokes.
TEST_F(BackingStoreTest, APictureDrawnAgainInBandsShowsWhatItShowed) {
    const Size size{200, 60};
    const BackingStore::Drawing drawing = [](Canvas& canvas) {
        for (int fan = 0; fan < 6; ++fan) {
            const Point c{18.65 + fan * 31.37, 22.85 + fan * 1.13};
            const double r = 13.1 + fan * 0.71;
            for (int i = 0; i < 96; ++i) {
                const double a0 = i * 2 * std::numbers::pi / 96, a1 = (i + 1.05) * 2 * std::numbers::pi / 96;
                Path wedge;
                wedge.addLines({c,
                                {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                                {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}});
                wedge.closeSubpath();
                canvas.fill(wedge, Color::rgb((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.9), {});
            }
        }
        for (int orb = 0; orb < 6; ++orb) {
            canvas.save();
            Path circle;
            const Rect disc{{10.3 + orb * 31.7, 37.9 + orb * 0.37}, {17.3 + orb * 0.5, 17.3 + orb * 0.5}};
            circle.addEllipse(disc);
            canvas.clip(circle);
            Path square;
            square.addRect(disc);
            canvas.fill(square,
                        LinearGradient{Gradient::colors({Color::hex(0xFF3366), Color::hex(0x33CCFF)})}, disc);
            canvas.restore();
        }
        Path chevron;
        chevron.addLines({{150.2, 28.1}, {156.1, 20.3}, {162.3, 28.1}});
        canvas.stroke(chevron, Color::hex(0x222222), StrokeStyle{.lineWidth = 1.2, .lineCap = LineCap::round},
                      {});
    };
    BackingStore store;
    (void)store.draw(size, 2, drawing);
    const Bitmap whole = store.draw(size, 2, drawing);
    for (int y0 = 0; y0 < 120; ++y0) {
        for (int rows : {1, 4, 7}) {
            store.invalidate({0, static_cast<double>(y0), 400, static_cast<double>(y0 + rows)});
            ASSERT_TRUE(store.draw(size, 2, drawing) == whole) << rows << " rows from row " << y0;
        }
    }
}

// A band that reaches a stroke takes all the stroke's rows, and any other stroke those reach; a fill
// it reaches is drawn in the band's rows alone.
TEST_F(BackingStoreTest, ABandThatReachesAStrokeTakesAllItsRows) {
    DrawingRecord drawn;
    auto item = [&](DeviceBox bounds, bool stroke) {
        drawn.beginItem();
        drawn.add(bounds.y0);
        drawn.endItem(bounds, stroke);
    };
    item({0, 100, 10, 200}, true);
    item({20, 190, 30, 260}, true);
    item({40, 150, 50, 400}, false);
    item({60, 500, 70, 600}, true);
    Damage damage;
    damage.add(Damage::Band{150, 160});
    damage.add(Damage::Band{700, 710});
    damage.widenToWhole(drawn);
    EXPECT_EQ(damage.bands(), (std::vector<Damage::Band>{{100, 260}, {700, 710}}));
}

// What a recording canvas records of two clips, one inside the other, a fill within them, a group at
// half opacity and a shadowed group, each a value a change of which shows; after a start of two values.
struct RecordedLook {
    double outerCorner = 200; // the last corner of the outer clip
    double innerCorner = 60;  // and of the inner one
    Color inGroup = Color::hex(0x3366CC);
    Color inShadow = Color::hex(0xCC6633);
};

DrawingRecord recorded(const RecordedLook& l) {
    cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(nowhere);
    cairo_scale(cr, 2, 2);
    DrawingRecord record;
    record.add(std::uint64_t{1});
    record.add(std::uint64_t{2});
    Canvas canvas(cr, 2, record);
    auto corner = [](double last) {
        Path path;
        path.addLines({{0, 0}, {200, 0}, {200, last}});
        path.closeSubpath();
        return path;
    };
    auto box = [](double y) { return Rect{{10, y}, {80, 20}}; };
    auto fill = [&](double y, Color color) {
        Path shape;
        shape.addRect(box(y));
        canvas.fill(shape, color, box(y));
    };
    canvas.save();
    canvas.clip(corner(l.outerCorner));
    canvas.save();
    canvas.clip(corner(l.innerCorner));
    fill(10, Color::hex(0x22AA44));
    canvas.restore();
    canvas.restore();
    canvas.drawWithOpacity(0.5, box(100), [&] { fill(100, l.inGroup); });
    canvas.drawWithShadow(Rgba{0, 0, 0, 0.3}, 4, {0, 2}, {{10, 150}, {80, 60}}, [&] {
        fill(150, l.inShadow);
        fill(180, Color::hex(0x884422));
    });
    cairo_destroy(cr);
    cairo_surface_destroy(nowhere);
    return record;
}

// A record copied with another start (a tile's rows before a drawing's content) compares with another
// so copied, or with a record as it was, as the records it copies compare: equal or not, and damaged
// in the same rows, whether what changed is a clip around a fill, the outer one of two, a fill in a
// group or one inside a shadow.
TEST_F(BackingStoreTest, ARecordWithAnotherStartComparesAsTheRecordItCopies) {
    struct Case {
        const char* name;
        std::function<void(RecordedLook&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](RecordedLook&) {}},
        {"the outer clip", [](RecordedLook& l) { l.outerCorner = 190; }},
        {"the inner clip", [](RecordedLook& l) { l.innerCorner = 50; }},
        {"the fill in the group", [](RecordedLook& l) { l.inGroup = Color::hex(0x33CC66); }},
        {"a fill inside the shadow", [](RecordedLook& l) { l.inShadow = Color::hex(0x6633CC); }},
    };
    const std::vector<std::uint64_t> start{7, 8, 9, 10, 11};
    for (const Case& c : cases) {
        RecordedLook changed;
        c.change(changed);
        const DrawingRecord before = recorded({}), after = recorded(changed);
        const DrawingRecord beforeCopy = before.withStart(start, 2), afterCopy = after.withStart(start, 2);
        EXPECT_EQ(beforeCopy == afterCopy, before == after) << c.name;
        EXPECT_EQ(beforeCopy.hash() == afterCopy.hash(), before.hash() == after.hash()) << c.name;
        EXPECT_TRUE(beforeCopy.sameStart(afterCopy, start.size())) << c.name;
        const Damage damage = Damage::between(before, after);
        EXPECT_EQ(Damage::between(beforeCopy, afterCopy).bands(), damage.bands()) << c.name;
        EXPECT_EQ(Damage::between(before, afterCopy).bands(), damage.bands())
            << c.name << ", against the original";
        EXPECT_EQ(damage.isEmpty(), std::string(c.name) == "nothing") << c.name;
    }
}

} // namespace
} // namespace marlet::platform::ui
