#include "platform/ui/KeptFills.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class KeptFillsTest : public testing::PlatformTest {};

// A glow as the home stage draws one: a radial gradient over a stretched disc, under a text.
struct Glow {
    Color color = Color::hex(0x3366CC).opacity(0.3);
    double x = 60;
    std::string text = "Step 1";
};

struct GlowScene {
    Published<Glow>* glow;
    bool operator==(const GlowScene&) const = default;
    View body() const {
        const Glow g = glow->get();
        View disc = CanvasView([g](Canvas& canvas, const Rect& area) {
            Path unit;
            unit.addEllipse({{-1, -1}, {2, 2}});
            canvas.save();
            canvas.concat(Transform::scale(90, 50).then(
                Transform::translation(area.minX() + g.x, area.minY() + area.size.height / 2)));
            canvas.fillRadial(unit, Gradient{{{g.color, 0}, {g.color.opacity(0), 0.8}}}, {0, 0}, 0, {0, 0},
                              1);
            canvas.restore();
        });
        return ZStack({disc, Text(g.text).font(Font::system(13))})
            .frame(200, 120)
            .clipShape(Shape::roundedRectangle(16, CornerStyle::continuous));
    }
};

constexpr Size glowSize{200, 120};

// A glow drawn again, whole or where a frame changed under it, is composited from the pixels it was
// shaded into once, and shows what a first drawing shows; one of another colour or place is shaded
// anew.
TEST_F(KeptFillsTest, AGlowDrawnAgainIsShadedOnceAndAChangedOneAnew) {
    struct Case {
        const char* name;
        std::function<void(Glow&)> change;
        std::uint64_t shaded;
    };
    const std::vector<Case> cases = {
        {"a text over it", [](Glow& g) { g.text = "Step 2"; }, 0},
        {"its colour", [](Glow& g) { g.color = Color::hex(0xCC6633).opacity(0.3); }, 1},
        {"its place", [](Glow& g) { g.x = 80; }, 1},
    };
    for (const Case& c : cases) {
        KeptFills::current().clear();
        Published<Glow> glow{Glow{}};
        ImageRenderer kept(GlowScene{&glow});
        (void)kept.render(glowSize, 2, Color::white());
        (void)kept.render(glowSize, 2, Color::white());
        const std::uint64_t shaded = KeptFills::current().shaded();
        Glow changed = glow.get();
        c.change(changed);
        glow.set(changed);
        Bitmap after = kept.render(glowSize, 2, Color::white());
        EXPECT_EQ(KeptFills::current().shaded(), shaded + c.shaded) << c.name;

        KeptFills::current().clear();
        Published<Glow> fresh{changed};
        ImageRenderer first(GlowScene{&fresh});
        EXPECT_TRUE(samePixels(after, first.render(glowSize, 2, Color::white()))) << c.name;
    }
}

} // namespace
} // namespace marlet::platform::ui
