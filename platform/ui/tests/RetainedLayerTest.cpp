#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/RetainedLayer.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cairo.h>
#include <cstring>
#include <string>

namespace marlet::platform::ui {
namespace {

class RetainedLayerTest : public testing::PlatformTest {};

constexpr Size retainedViewport{200, 150};

// Two cards with the settings kit's pair of shadows, a gradient and a text each; the second card's
// text is a model's value.
struct RetainedCards {
    Published<std::string>* label;
    bool operator==(const RetainedCards&) const = default;

    static View card(std::string text, std::string identifier) {
        return VStack({.spacing = 6},
                      {Text(std::move(text)).font(Font::system(13)),
                       Shape::roundedRectangle(6)
                           .fill(LinearGradient{Gradient::colors({Color::hex(0x3366CC), Color::hex(0xCC6633)}),
                                                UnitPoint::leading(), UnitPoint::trailing()})
                           .frame(140, 30)})
            .padding(12)
            .frame(180, 100)
            .background(Shape::roundedRectangle(12, CornerStyle::continuous).fill(Color::white()))
            .shadow(Color::black().opacity(0.12), 12, 0, 6)
            .shadow(Color::black().opacity(0.06), 1, 0, 1)
            .accessibilityIdentifier(std::move(identifier));
    }
    View body() const {
        return VStack({.spacing = 16}, {card("Words", "card-0"), card(label->get(), "card-1"),
                                        card("Days", "card-2")})
            .padding(10);
    }
};

View retainedScene(Published<std::string>& label) {
    return ScrollView({.showsIndicators = false}, RetainedCards{&label});
}

ScrollState& scrollOf(ImageRenderer& renderer) {
    return findAll(*renderer.graph().root(), [](const Node& n) { return n.dataIf<ScrollState>(); })
        .front()
        ->data<ScrollState>();
}

int redrawsOf(ImageRenderer& renderer, std::string_view card) {
    Node* node = findByIdentifier(*renderer.graph().root(), card);
    return node && node->retainedLayer ? node->retainedLayer->redraws() : 0;
}

// Whether two images hold the same bytes, each row of `b` taken `shift` rows further down.
bool samePixels(const Bitmap& a, const Bitmap& b, int shift = 0) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    int stride = cairo_image_surface_get_stride(a.surface());
    if (a.width() != b.width() || stride != cairo_image_surface_get_stride(b.surface()) ||
        a.height() + shift > b.height()) {
        return false;
    }
    const unsigned char* from = cairo_image_surface_get_data(a.surface());
    const unsigned char* to = cairo_image_surface_get_data(b.surface()) + shift * stride;
    return std::memcmp(from, to, static_cast<std::size_t>(stride) * static_cast<std::size_t>(a.height())) == 0;
}

// A page drawn, changed and drawn again shows what a first drawing of the changed page shows, and
// only the cards whose drawing changed are drawn anew: a scroll by whole device pixels reuses both
// cards, half a device pixel redraws them, a text changed in one card redraws that card alone.
TEST_F(RetainedLayerTest, ARedrawShowsWhatAFreshDrawingShowsAndRedrawsOnlyWhatChanged) {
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
        ImageRenderer kept(retainedScene(label));
        kept.graph().layout(ProposedSize::of(retainedViewport));
        scrollOf(kept).offset = 20;
        (void)kept.render(retainedViewport, 2, Color::white());
        scrollOf(kept).offset = 20 + c.scroll;
        label.set(c.label);
        Bitmap redrawn = kept.render(retainedViewport, 2, Color::white());

        Published<std::string> freshLabel{c.label};
        ImageRenderer fresh(retainedScene(freshLabel));
        fresh.graph().layout(ProposedSize::of(retainedViewport));
        scrollOf(fresh).offset = 20 + c.scroll;
        Bitmap drawn = fresh.render(retainedViewport, 2, Color::white());

        EXPECT_TRUE(samePixels(redrawn, drawn)) << c.name;
        EXPECT_EQ(redrawsOf(kept, "card-0"), c.firstCardDraws) << c.name;
        EXPECT_EQ(redrawsOf(kept, "card-1"), c.secondCardDraws) << c.name;
    }
}

// A card half scrolled out of the top of a scroll view casts the shadow of its whole shape: the rows
// shown are those of the same cards drawn with nothing cut, 20 points (40 pixels) lower.
TEST_F(RetainedLayerTest, AShadowAtAClipEdgeIsTheWholeShapesShadow) {
    Published<std::string> label{std::string("Speech")};
    ImageRenderer scrolled(retainedScene(label));
    scrolled.graph().layout(ProposedSize::of(retainedViewport));
    scrollOf(scrolled).offset = 60;
    Bitmap cut = scrolled.render(retainedViewport, 2, Color::white());

    ImageRenderer whole(ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::clear()), RetainedCards{&label}}));
    Bitmap all = whole.render({retainedViewport.width, 400}, 2, Color::white());
    EXPECT_TRUE(samePixels(cut, all, 120));
    EXPECT_EQ(redrawsOf(scrolled, "card-0"), 1);
}

} // namespace
} // namespace marlet::platform::ui
