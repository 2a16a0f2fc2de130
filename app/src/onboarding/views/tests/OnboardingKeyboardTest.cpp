/*
 * Checks the drawn keyboard: which keys light up for a shortcut, where the keys lie and how large
 * they are, how held keys sink, and what accessibility reads. The window draws from two published
 * values, so a test changes the shortcut or the pressed flag, lets the clock run and reads the key
 * nodes again. Keys are found by their code, which ends their identifier.
 */
#include "onboarding/views/OnboardingKeyboard.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using testing::key;
using testing::lone;

class OnboardingKeyboardTest : public testing::OnboardingViewTest {
protected:
    // These two are declared before the window, so they exist when it first draws and are
    // destroyed after the fixture lets go of it; the drawing keeps only pointers to them.
    ui::Published<ShortcutBinding> binding{lone(54)};
    ui::Published<bool> pressed{false};

    struct Drawing {
        ui::Published<ShortcutBinding>* binding;
        ui::Published<bool>* pressed;
        ui::View body() const { return OnboardingKeyboard{binding->get(), pressed->get(), false}; }
    };

    std::shared_ptr<HostingWindow> host = showView(Drawing{&binding, &pressed}, {900, 220});

    // The keys drawn lit (with the amber rim), by code.
    std::set<std::int64_t> litKeys() {
        std::set<std::int64_t> lit;
        const std::string rim =
            "stroke=" + OnboardingColor::amber().resolve(ui::ColorScheme::light, {}).hex() + " width=2.4";
        for (ui::Node* n : ui::findAll(*host->graph().root(), [](const ui::Node& n) {
                 return ui::identifierOf(n).starts_with("onboarding-key-");
             })) {
            if (ui::dumpTree(*n).find(rim) != std::string::npos) {
                // The identifier's prefix is 15 characters long, so `onboarding-key-54` leaves 54.
                lit.insert(std::stoll(ui::identifierOf(*n).substr(15)));
            }
        }
        return lit;
    }
    std::string keyLine(std::int64_t code) {
        return dumpOf(node(*host, "onboarding-key-" + std::to_string(code)));
    }
};

// A modifier in a combination lights its left-hand key, while a modifier alone lights the very key
// bound: ⌥ Space gives 49 and 58, right ⌥ alone gives 61. A key that is not drawn is left out, and
// the fn bit lights 63 beside a letter but nothing beside an arrow.
TEST_F(OnboardingKeyboardTest, AShortcutLightsItsKeyAndTheLeftHandKeysOfItsModifiers) {
    using Codes = std::set<std::int64_t>;
    struct Case {
        ShortcutBinding binding;
        Codes lit;
        const char* why;
    };
    for (const Case& c :
         {Case{lone(54), {54}, "right ⌘ alone"}, Case{lone(61), {61}, "right ⌥ alone"},
          Case{key(49, testing::option), {49, 58}, "⌥ Space lights the left ⌥"},
          Case{key(125, 0), {125}, "↓ under ↑"},
          Case{key(96, testing::control), {59}, "⌃ F5: F5 is not drawn"},
          Case{key(124, testing::fn | testing::command), {124, 55}, "no fn beside an arrow"},
          Case{key(0, testing::fn), {0, 63}, "fn beside a letter"},
          Case{key(2, testing::command | testing::shift | testing::control), {2, 55, 56, 59}, "⌃⇧⌘ D"}}) {
        binding.set(c.binding);
        clock.runUntilIdle();
        EXPECT_EQ(litKeys(), c.lit) << c.why;
    }
}

TEST_F(OnboardingKeyboardTest, TheRowsLineUpAtTheirNaturalSizeLeftToRightInEveryLanguage) {
    // The widths follow 59 × units − 7, as if a key of 52 and a gap of 7 made one step and a wide
    // key covered the gaps it spans: 2.25 units give 132.75 − 7 = 125.75.
    for (auto [units, width] :
         {std::pair{1.0, 52.0}, {1.25, 66.75}, {1.75, 96.25}, {2.25, 125.75}, {5.0, 288.0}}) {
        EXPECT_DOUBLE_EQ(OnboardingKeyboard::keyWidth(units), width);
    }
    // Rendering lays the view out, which gives the frame read below; the picture itself is
    // dropped. The offered space is larger than the drawing, which keeps its own size.
    ui::ImageRenderer natural(ui::View(OnboardingKeyboard{lone(54), false, false}).fixedSize());
    (void)natural.render({1000, 300});
    const ui::Rect drawing = ui::findByIdentifier(*natural.graph().root(), "onboarding-keyboard")->frame();
    EXPECT_EQ(drawing.size, (ui::Size{884.5, 204}));

    const ui::Rect up = node(*host, "onboarding-key-126").frame();
    const ui::Rect down = node(*host, "onboarding-key-125").frame();
    // Two arrows of 24.5 and the 3 between them make 52, the same as the width of a one-unit key.
    EXPECT_EQ(down.minY() - up.maxY(), 3) << "↓ sits under ↑";
    EXPECT_EQ(up.size.height, 24.5);
    EXPECT_EQ(down.maxY(), node(*host, "onboarding-key-49").frame().maxY())
        << "the pair fills one key height";
    EXPECT_EQ(node(*host, "onboarding-key-123").frame().maxY(), down.maxY()) << "← on the row's bottom line";

    auto rtl = showView(Drawing{&binding, &pressed}, {900, 220}, ui::ColorScheme::light,
                        ui::LayoutDirection::rightToLeft);
    EXPECT_LT(node(*rtl, "onboarding-key-57").frame().minX(), node(*rtl, "onboarding-key-36").frame().minX())
        << "⇪ stays at the left";
}

// Held, only the lit keys sink, taking 0.1 s down and 0.18 s back up.
TEST_F(OnboardingKeyboardTest, WhileTheShortcutIsHeldTheLitKeysSinkAndRiseAgain) {
    const std::string amber = OnboardingColor::amber().resolve(ui::ColorScheme::light, {}).hex();
    EXPECT_NE(keyLine(54).find("shadow=" + amber + "80 9 0,0"), std::string::npos) << keyLine(54);
    EXPECT_NE(keyLine(54).find("scale=1,1"), std::string::npos);
    pressed.set(true);
    clock.advance(0.1);
    // Held, the glow goes from radius 9 to 16 and from alpha 80 to D9, about 0.5 to 0.85.
    EXPECT_NE(keyLine(54).find("shadow=" + amber + "D9 16 0,0 scale=0.95,0.95"), std::string::npos)
        << keyLine(54);
    EXPECT_EQ(node(*host, "onboarding-key-54").attributes().offset.y, 1.5);
    EXPECT_NE(keyLine(55).find("shadow=#00000000 9 0,0 scale=1,1"), std::string::npos)
        << "an unlit key stays up";
    pressed.set(false);
    // The 0.1 s that was enough for the way down falls short of the 0.18 s back up; the next 0.09
    // s brings the total to 0.19 s.
    clock.advance(0.1);
    EXPECT_EQ(keyLine(54).find("scale=1,1"), std::string::npos) << "still on its way up";
    clock.advance(0.09);
    EXPECT_NE(keyLine(54).find("scale=1,1"), std::string::npos);
}

TEST_F(OnboardingKeyboardTest, TheDrawingFadesAtItsTopAndReadsAsTheShortcutAlone) {
    const std::string line = dumpOf(node(*host, "onboarding-keyboard"));
    EXPECT_NE(line.find("mask=linear(#00000000 #000000 #000000)"), std::string::npos) << line;
    EXPECT_NE(line.find("ax-children-ignored"), std::string::npos);
    // With its children ignored, the drawing leaves a single element to read, whatever the number
    // of keys.
    const auto elements = ui::accessibilityElements(*host->graph().root());
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].reading, ShortcutBinding::displayLabel(lone(54)));
}

} // namespace
} // namespace marlet
