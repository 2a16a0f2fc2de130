#include "platform/ui/Button.hpp"
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <cairo.h>
#include <functional>
#include <vector>

namespace marlet::platform::ui {
namespace {

class RenderTest : public testing::PlatformTest {};

bool near(Rgba a, Rgba b) {
    constexpr double tolerance = 0.02;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

TEST_F(RenderTest, ViewsDrawAtExactPixelSizesWithTheirFillsClipsOpacityAndShadows) {
    View scene = ZStack(Alignment::topLeading(),
                        {Shape::rectangle().fill(Color::white()),
                         Shape::rectangle().fill(Color::hex(0xFF0000)).frame(100, 100).offset(10, 10),
                         Shape::rectangle()
                             .fill(Color::hex(0x0000FF))
                             .frame(100, 100)
                             .clipShape(Shape::circle())
                             .offset(200, 10),
                         Shape::rectangle().fill(Color::black()).frame(100, 100).opacity(0.5).offset(10, 200),
                         Shape::rectangle()
                             .fill(Color::white())
                             .frame(60, 60)
                             .shadow(Color::black(), 8, 0, 20)
                             .offset(220, 220)});
    ImageRenderer renderer(scene);
    Bitmap bitmap = renderer.render({540, 675}, 2);
    EXPECT_EQ(bitmap.width(), 1080);
    EXPECT_EQ(bitmap.height(), 1350);
    EXPECT_PRED2(near, bitmap.pixel(40, 40), (Rgba{1, 0, 0, 1}));         // inside the red square, in pixels
    EXPECT_PRED2(near, bitmap.pixel(10, 10), (Rgba{1, 1, 1, 1}));         // outside it
    EXPECT_PRED2(near, bitmap.pixel(500, 120), (Rgba{0, 0, 1, 1}));       // the circle's centre
    EXPECT_PRED2(near, bitmap.pixel(404, 24), (Rgba{1, 1, 1, 1}));        // its clipped-away corner
    EXPECT_PRED2(near, bitmap.pixel(100, 500), (Rgba{0.5, 0.5, 0.5, 1})); // half-transparent black on white
    Rgba underShadow = bitmap.pixel(500, 585);
    EXPECT_LT(underShadow.r, 0.8); // the shadow falls 20 points below the white square
    EXPECT_PRED2(near, bitmap.pixel(500, 500), (Rgba{1, 1, 1, 1}));
    EXPECT_PRED2(near, bitmap.pixel(1000, 1300), (Rgba{1, 1, 1, 1}));

    testing::TempFolder folder("ui-render");
    ASSERT_TRUE(bitmap.writePng(folder.file("scene.png")));
    std::optional<Bitmap> back = Bitmap::readPng(folder.file("scene.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 1080);
    EXPECT_EQ(back->height(), 1350);
    EXPECT_PRED2(near, back->pixel(40, 40), (Rgba{1, 0, 0, 1}));
    EXPECT_FALSE(Bitmap::readPng(folder.file("missing.png")));
}

TEST_F(RenderTest, TheTreeDumpNamesKindsIdentifiersTextsFramesAndColours) {
    Environment dark;
    dark.colorScheme = ColorScheme::dark;
    ImageRenderer renderer(
        VStack(
            {.alignment = HorizontalAlignment::leading, .spacing = 4},
            {Text::verbatim("Title")
                 .font(Font::system(17, FontWeight::semibold))
                 .accessibilityIdentifier("title"),
             Shape::capsule().fill(Color::adaptive(Color::hex(0xC3CFD3), Color::hex(0x34434D))).frame(38, 22),
             Shape::roundedRectangle(8, CornerStyle::continuous)
                 .strokeBorder(Color::white().opacity(0.5), StrokeStyle{.lineWidth = 0.5, .dash = {3, 3}})
                 .frame(20, 10)
                 .disabled()
                 .hidden()})
            .padding(10),
        dark);
    renderer.render({200, 100});
    EXPECT_EQ(dumpTree(*renderer.graph().root()),
              "padding (0, 0, 58, 80.574) insets=10,10,10,10\n"
              "  vstack (10, 10, 38, 60.574) spacing=4\n"
              "    text #title \"Title\" (10, 10, 36.807, 20.574) font=17 semibold fg=#FFFFFFD9\n"
              "    frame (10, 34.574, 38, 22)\n"
              "      capsule (10, 34.574, 38, 22) fill=#34434D\n"
              "    frame (10, 60.574, 20, 10) disabled hidden\n"
              "      rounded-rectangle(8 continuous) (10, 60.574, 20, 10) border=#FFFFFF80 width=0.5 "
              "dash=3,3 disabled\n");
}

// Three box blurs stand in for the Gaussian: a point keeps its weight and spreads by about sigma.
TEST_F(RenderTest, ABlurSpreadsAPointBySigmaAndKeepsItsWeight) {
    for (double sigma : {2.0, 3.5, 5.0}) {
        ImageRenderer renderer(ZStack(Alignment::topLeading(),
                                      {Shape::rectangle().fill(Color::white()).frame(1, 1).offset(100, 0)}));
        Bitmap bitmap = renderer.render({201, 1});
        ASSERT_EQ(bitmap.pixel(100, 0).a, 1);
        gaussianBlur(bitmap.surface(), sigma);
        double weight = 0;
        double moment = 0;
        for (int x = 0; x < bitmap.width(); ++x) {
            double a = bitmap.pixel(x, 0).a;
            weight += a;
            moment += a * (x - 100) * (x - 100);
        }
        EXPECT_NEAR(weight, 1, 0.05) << sigma;
        EXPECT_NEAR(std::sqrt(moment / weight), sigma, 0.12 * sigma) << sigma;
    }
}

TEST_F(RenderTest, ABlurredViewIsItsOwnDrawingSoftened) {
    ImageRenderer renderer(
        ZStack(Alignment::topLeading(),
               {Shape::rectangle().fill(Color::white()),
                Shape::rectangle().fill(Color::hex(0xFF0000)).frame(40, 40).blur(4).offset(40, 40)}));
    Bitmap bitmap = renderer.render({120, 120});
    EXPECT_PRED2(near, bitmap.pixel(60, 60), (Rgba{1, 0, 0, 1}));
    EXPECT_PRED2(near, bitmap.pixel(60, 20), (Rgba{1, 1, 1, 1}));
    Rgba edge = bitmap.pixel(40, 60); // half inside the square
    EXPECT_NEAR(edge.g, 0.5, 0.1);
    EXPECT_LT(bitmap.pixel(44, 60).g, 0.1); // two sigmas inside: nearly the square's red
    EXPECT_GT(bitmap.pixel(36, 60).g, 0.9); // two sigmas outside: nearly the white behind
}

// A layer at half its opacity over a square whose edges fall halfway across pixels (at 2×): the
// layer's clip takes in whole pixels, so the square's own edge pixels keep half their cover (a
// quarter in all) instead of being cut a second time by the clip (an eighth).
TEST_F(RenderTest, ALayersClipTakesInWholeDevicePixels) {
    Rect square{{10.25, 10.25}, {20, 20}};
    Bitmap bitmap = drawToBitmap({40, 40}, 2, [&](Canvas& canvas) {
        canvas.drawWithOpacity(0.5, square, [&] {
            Path path;
            path.addRect(square);
            canvas.fill(path, Color::black(), square);
        });
    });
    EXPECT_NEAR(bitmap.pixel(20, 40).a, 0.25, 0.02); // the left edge
    EXPECT_NEAR(bitmap.pixel(40, 60).a, 0.25, 0.02); // the bottom edge
    EXPECT_NEAR(bitmap.pixel(40, 40).a, 0.5, 0.02);
}

// A shadow falling 20 points below a white square still shows there when another effect wraps it:
// the outer effect's layer takes in all the shadow draws, not just the square.
TEST_F(RenderTest, AnEffectAroundAShadowKeepsAllOfIt) {
    struct Case {
        const char* name;
        std::function<View(View)> around;
    };
    const std::vector<Case> cases = {
        {"a fine shadow", [](View v) { return v.shadow(Color::black().opacity(0.05), 1, 0, 1); }},
        {"opacity", [](View v) { return v.opacity(0.99); }},
        {"a blur", [](View v) { return v.blur(0.5); }},
    };
    for (const Case& c : cases) {
        ImageRenderer renderer(ZStack(
            Alignment::topLeading(),
            {Shape::rectangle().fill(Color::white()),
             c.around(Shape::rectangle().fill(Color::white()).frame(60, 60).shadow(Color::black(), 8, 0, 20))
                 .offset(20, 20)}));
        Bitmap bitmap = renderer.render({100, 120}, 2);
        EXPECT_LT(bitmap.pixel(100, 200).r, 0.8) << c.name; // 20 points below the square
    }
}

// A view whose children draw past its frame, to the left and to the right: an effect around it takes
// in what each child draws, the first as well as the last, wherever its layer ends.
TEST_F(RenderTest, AnEffectAroundAViewTakesInEachChildThatDrawsPastItsFrame) {
    struct Case {
        const char* name;
        std::function<View(View)> around;
    };
    const std::vector<Case> cases = {
        {"opacity", [](View v) { return v.opacity(0.99); }},
        {"a blur", [](View v) { return v.blur(0.5); }},
        {"a translucent shadow", [](View v) { return v.shadow(Color::black().opacity(0.3), 2, 0, 0); }},
    };
    for (const Case& c : cases) {
        View reaching = ZStack(Alignment::topLeading(),
                               {Shape::rectangle().fill(Color::hex(0xFF0000)).frame(20, 20).offset(-30, 0),
                                Shape::rectangle().fill(Color::hex(0x0000FF)).frame(20, 20).offset(30, 0)})
                            .frame(20, 20);
        ImageRenderer renderer(ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                                                c.around(reaching).offset(40, 10)}));
        Bitmap bitmap = renderer.render({120, 40});
        EXPECT_PRED2(near, bitmap.pixel(20, 20), (Rgba{1, 0, 0, 1})) << c.name; // the first child
        EXPECT_PRED2(near, bitmap.pixel(80, 20), (Rgba{0, 0, 1, 1})) << c.name; // the last
    }
}

// A shadow falling 60 points below a bar at a fraction of a point, in an image that ends 55 points
// below the bar, so that the image shows the shadow of all but the bar's last 5 points (its mask then
// holds only that, with the blur's reach around it), and in one tall enough for all of it: the rows
// both show are alike.
TEST_F(RenderTest, AShadowCutByTheClipDrawsWhatItShowsAsTheWholeShadowDoes) {
    View scene = ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                                  Shape::rectangle()
                                                      .fill(Color::hex(0xF4F6F8))
                                                      .frame(60, 75)
                                                      .shadow(Color::black().opacity(0.6), 8, 0, 60)
                                                      .offset(20.25, 10.25)});
    ImageRenderer cut(scene);
    Bitmap part = cut.render({100, 140}, 2);
    ImageRenderer whole(scene);
    Bitmap all = whole.render({100, 300}, 2);
    int unlike = 0;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            unlike += near(part.pixel(x, y), all.pixel(x, y)) ? 0 : 1;
        }
    }
    EXPECT_EQ(unlike, 0);
    EXPECT_LT(part.pixel(100, 276).r, 0.9); // the shadow reaches the bottom row
}

// A quadratic curve is drawn as the cubic that traces it: at x = 25 the arch from (0, 0) over the
// control point (50, 100) to (100, 0) is 37.5 high, at x = 50 it is 50 high.
TEST_F(RenderTest, QuadraticCurvesAreDrawnWhereTheyRun) {
    Path arch;
    arch.moveTo({0, 0});
    arch.quadTo({50, 100}, {100, 0});
    arch.closeSubpath();
    ImageRenderer renderer(ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                                            Shape::path(arch).fill(Color::black())}));
    Bitmap bitmap = renderer.render({100, 100}, 4);
    struct Case {
        Point at;
        bool inside;
    };
    for (const Case& c : {Case{{25, 36.5}, true}, Case{{25, 38.5}, false}, Case{{50, 49.4}, true},
                          Case{{50, 50.6}, false}, Case{{75, 36.5}, true}, Case{{75, 38.5}, false}}) {
        Rgba pixel = bitmap.pixel(static_cast<int>(c.at.x * 4), static_cast<int>(c.at.y * 4));
        EXPECT_EQ(pixel.r < 0.5, c.inside) << c.at.x << "," << c.at.y;
    }
}

// A scroll indicator is a capsule 5 points thick, 2 points in from the scroll view's edge.
TEST_F(RenderTest, ScrollIndicatorsAreFivePointsThickTwoFromTheEdge) {
    auto scroller = [](Axis axis, Size content) {
        return ZStack(
            Alignment::topLeading(),
            {Shape::rectangle().fill(Color::white()),
             ScrollView({.axis = axis},
                        Shape::rectangle().fill(Color::white()).frame(content.width, content.height))
                 .frame(100, 100)});
    };
    auto inked = [](const Bitmap& bitmap, double x, double y) {
        return bitmap.pixel(static_cast<int>(x * 4), static_cast<int>(y * 4)).r < 0.8;
    };
    Bitmap across = ImageRenderer(scroller(Axis::horizontal, {400, 100})).render({100, 100}, 4);
    EXPECT_FALSE(inked(across, 12.5, 92.8));
    EXPECT_TRUE(inked(across, 12.5, 93.2));
    EXPECT_TRUE(inked(across, 12.5, 97.8));
    EXPECT_FALSE(inked(across, 12.5, 98.2));
    EXPECT_FALSE(inked(across, 40, 95.5)) << "the knob is a quarter of the track";
    Bitmap down = ImageRenderer(scroller(Axis::vertical, {100, 400})).render({100, 100}, 4);
    EXPECT_FALSE(inked(down, 92.8, 12.5));
    EXPECT_TRUE(inked(down, 93.2, 12.5));
    EXPECT_TRUE(inked(down, 97.8, 12.5));
    EXPECT_FALSE(inked(down, 98.2, 12.5));
}

// A bordered push button's bezel is drawn with a line of half a point.
TEST_F(RenderTest, APushButtonsBezelIsAHalfPointLine) {
    View button = Hosted<ButtonControl>([] {
        auto control = std::make_unique<ButtonControl>();
        control->title = "";
        return control;
    });
    ImageRenderer renderer(ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                                            button.frame(80, 30).offset(10, 10)}));
    Bitmap bitmap = renderer.render({100, 50}, 4);
    // The line is centred on the edge at y = 10: a quarter point each side, one pixel row at scale 4.
    EXPECT_LT(bitmap.pixel(200, 39).r, 0.95);
    EXPECT_LT(bitmap.pixel(200, 40).r, 0.95);
    EXPECT_GT(bitmap.pixel(200, 38).r, 0.99);
    EXPECT_GT(bitmap.pixel(200, 41).r, 0.99);
}

// A mask fades the whole drawing of its view, shadow included, by the gradient's alpha.
TEST_F(RenderTest, ALinearGradientMaskFadesTheViewAndItsShadowFromClearToOpaque) {
    LinearGradient fade{Gradient{{{Color::clear(), 0}, {Color::black(), 0.4}, {Color::black(), 1}}},
                        UnitPoint::top(), UnitPoint::bottom()};
    // The shadow is cast inside the masked view, by a view of its own, as far as 10 points below.
    View masked = Shape::rectangle()
                      .fill(Color::hex(0xFF0000))
                      .frame(100, 100)
                      .shadow(Color::black(), 4, 0, 6)
                      .padding(0)
                      .mask(fade);
    ImageRenderer renderer(masked.padding(20));
    Bitmap bitmap = renderer.render({140, 140}, 1);
    EXPECT_LT(bitmap.pixel(70, 21).a, 0.05) << "clear at the top edge";
    EXPECT_NEAR(bitmap.pixel(70, 40).a, 0.5, 0.05) << "half way to the fully kept band";
    EXPECT_PRED2(near, bitmap.pixel(70, 100), (Rgba{1, 0, 0, 1}));
    EXPECT_GT(bitmap.pixel(70, 128).a, 0.05) << "the shadow below the frame is kept as the last stop says";
    EXPECT_LT(bitmap.pixel(70, 16).a, 0.01) << "the shadow above the frame takes the first stop";
    EXPECT_NE(dumpTree(*renderer.graph().root()).find("mask=linear("), std::string::npos);
}

// A glow that fades to clear is drawn only as far as its end circle reaches; one that ends in a
// colour goes on painting that colour beyond it.
TEST_F(RenderTest, ARadialGradientPaintsItsLastColourPastItsEndCircleUnlessThatColourIsClear) {
    auto glow = [](Color last) {
        return ZStack({Shape::rectangle().fill(Color::white()),
                       Shape::rectangle()
                           .fill(RadialGradient{Gradient{{{Color::hex(0x0000FF), 0}, {last, 1}}},
                                                UnitPoint::center(), 0, 40})
                           .scaleEffect(1.5, 1.5)});
    };
    Bitmap fading = ImageRenderer(glow(Color::clear())).render({200, 200}, 2);
    EXPECT_LT(fading.pixel(200, 200).r, 0.1) << "blue at the centre";
    EXPECT_LT(fading.pixel(200 + 100, 200).r, 0.95)
        << "the glow at 50 points out, inside its scaled end circle";
    EXPECT_PRED2(near, fading.pixel(200 + 130, 200), (Rgba{1, 1, 1, 1}));
    Bitmap ending = ImageRenderer(glow(Color::hex(0xFF0000))).render({200, 200}, 2);
    EXPECT_PRED2(near, ending.pixel(10, 10), (Rgba{1, 0, 0, 1})) << "the last colour fills the corners";
}

// A glow that fades to clear is composited only in the rows it reaches, and loses no pixel for it:
// whatever the order of its stops, a colour past a clear stop or a start circle, it draws what the
// whole fill within its end circle's square draws; one whose last stop by place shows paints on
// past that square, whatever stop it was given last.
TEST_F(RenderTest, AGlowThatFadesToClearDrawsWhatItsWholeFillDraws) {
    struct Stop {
        Rgba color;
        double location;
    };
    struct Case {
        const char* name;
        std::vector<Stop> stops;
        double startRadius;
        bool fadesToClear = true;
    };
    const Rgba blue{0, 0, 1, 0.9}, red{1, 0, 0, 0.8}, clear{0, 0, 0, 0};
    const Case cases[] = {
        {"clear from seven tenths", {{blue, 0}, {clear, 0.7}}, 0},
        {"a ring past a clear stop", {{blue, 0}, {clear, 0.3}, {red, 0.8}, {clear, 0.9}}, 0},
        {"stops given out of order", {{red, 0.8}, {blue, 0}, {clear, 0.9}}, 0},
        {"a clear stop given last but a colour last by place",
         {{red, 0.8}, {blue, 0}, {clear, 0.4}},
         0,
         false},
        {"a colour at the clear stop's own place", {{blue, 0}, {clear, 0.6}, {red, 0.6}, {clear, 1}}, 0},
        {"a start circle", {{blue, 0}, {clear, 0.5}}, 30},
    };
    const Rect area{{0, 0}, {200, 160}};
    const Point centre{71.3, 37.7};
    constexpr double endRadius = 110;
    for (const Case& c : cases) {
        Gradient gradient;
        for (const Stop& stop : c.stops) {
            gradient.stops.push_back(
                {Color::rgb(stop.color.r, stop.color.g, stop.color.b, stop.color.a), stop.location});
        }
        const RadialGradient glow{
            gradient, {centre.x / area.size.width, centre.y / area.size.height}, c.startRadius, endRadius};
        const Bitmap drawn = drawToBitmap(area.size, 2, [&](Canvas& canvas) {
            canvas.paint({1, 1, 1, 1});
            Path all;
            all.addRect(area);
            canvas.fill(all, glow, area);
        });
        const Bitmap whole = drawToBitmap(area.size, 2, [&](Canvas& canvas) {
            canvas.paint({1, 1, 1, 1});
            cairo_t* cr = canvas.cairo();
            cairo_save(cr);
            if (c.fadesToClear) {
                cairo_rectangle(cr, centre.x - endRadius, centre.y - endRadius, 2 * endRadius, 2 * endRadius);
                cairo_clip(cr);
            }
            cairo_pattern_t* pattern =
                cairo_pattern_create_radial(centre.x, centre.y, c.startRadius, centre.x, centre.y, endRadius);
            for (const Stop& stop : c.stops) {
                cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g,
                                                  stop.color.b, stop.color.a);
            }
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
            cairo_rectangle(cr, area.minX(), area.minY(), area.size.width, area.size.height);
            cairo_fill(cr);
            cairo_restore(cr);
        });
        EXPECT_TRUE(samePixels(drawn, whole)) << c.name;
    }
}

// A bitmap lands upright on exactly the rectangle it is given, stretched to it, its alpha scaled.
TEST_F(RenderTest, ABitmapIsDrawnStretchedOverItsRectangleAtItsAlpha) {
    std::vector<std::uint8_t> bgra;
    for (int i = 0; i < 4; ++i) {
        // Top row red, bottom row blue, opaque.
        const bool top = i < 2;
        bgra.insert(bgra.end(), {static_cast<std::uint8_t>(top ? 0 : 255), 0,
                                 static_cast<std::uint8_t>(top ? 255 : 0), 255});
    }
    const std::optional<Bitmap> picture = Bitmap::fromPremultipliedBgra(2, 2, bgra);
    ASSERT_TRUE(picture);
    const Bitmap drawn = ImageRenderer(CanvasView([&picture](Canvas& canvas, const Rect&) {
                             canvas.drawBitmap(*picture, {{10, 20}, {40, 40}}, 0.5);
                         })).render({60, 80}, 1);
    EXPECT_EQ(drawn.pixel(9, 30).a, 0) << "nothing left of it";
    EXPECT_EQ(drawn.pixel(30, 19).a, 0) << "nothing above it";
    EXPECT_EQ(drawn.pixel(50, 40).a, 0) << "nothing right of it";
    EXPECT_EQ(drawn.pixel(30, 60).a, 0) << "nothing below it";
    const Rgba top = drawn.pixel(30, 22);
    const Rgba bottom = drawn.pixel(30, 57);
    EXPECT_NEAR(top.a, 0.5, 0.01);
    EXPECT_NEAR(top.r, 1, 0.02) << "upright: its first row on top";
    EXPECT_NEAR(bottom.b, 1, 0.02);
    EXPECT_NEAR(drawn.pixel(10, 20).a, 0.5, 0.01) << "from its very corner";
    EXPECT_NEAR(drawn.pixel(49, 59).a, 0.5, 0.01) << "to the opposite one";
}

} // namespace
} // namespace marlet::platform::ui
