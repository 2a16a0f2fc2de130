/*
 * Checks the shared look of the onboarding views: canvas scaling, card colours, two button styles,
 * the supporting paragraph and the breathing backdrop. Viewport and colour checks call static
 * functions and compare values. The others show a small view in a test window and search its text
 * dump for colours, opacities and frames. Interaction runs in a fixed order: dump at rest, hover,
 * press, dump again while the button is held, then release. Expected colours are computed from the
 * same palette or tone handed to the view, so a palette change alone doesn't break these searches.
 */
#include "onboarding/views/OnboardingBackdrop.hpp"
#include "onboarding/views/OnboardingButtonStyles.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingSupportingText.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

namespace ui = platform::ui;

// Gives the window, pointer and clock helpers of the base fixture to the tests that show views;
// the viewport test needs none of them and is a plain TEST.
class OnboardingLookKitTest : public testing::OnboardingViewTest {};

// The canvas is 1040 by 720 and 32 points of each dimension stay free, so the scale is the smaller
// of (width - 32) / 1040 and (height - 32) / 720, capped at 1. For 900 x 600 that is min(868 /
// 1040, 568 / 720), and the height decides.
TEST(OnboardingViewportTest, TheCanvasShrinksToKeepTheMarginFreeAndNeverGrows) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height, scale;
    };
    // 1072 x 752 is the smallest area at full size, and one point less on either side already
    // shrinks the canvas. Zero, negative and infinite dimensions give 1. An area smaller than the
    // margin, 20 x 20, still gives a positive scale, as if one point were left: 1 / 1040.
    for (const Case& c :
         {Case{1100, 800, 1}, Case{900, 600, 568.0 / 720}, Case{1072, 752, 1}, Case{1071, 752, 1039.0 / 1040},
          Case{1072, 751, 719.0 / 720}, Case{0, 800, 1}, Case{1100, 0, 1}, Case{inf, 800, 1},
          Case{1100, inf, 1}, Case{-5, 800, 1}, Case{20, 20, 1.0 / 1040}}) {
        EXPECT_DOUBLE_EQ(OnboardingViewport::scaleFor(c.width, c.height), c.scale)
            << c.width << " x " << c.height;
    }
    EXPECT_EQ(OnboardingViewport::windowSize(0.5), (ui::Size{520, 360}));
    // The area starts at 100 and is 1024 wide, so its middle is 612; half the scaled width is
    // taken off that. The expected value is spelled out because EXPECT_EQ compares doubles
    // exactly.
    EXPECT_EQ(OnboardingViewport::centredFrame({{100, 50}, {1024, 700}}, 668.0 / 720).origin.x,
              100 + 512 - 1040 * (668.0 / 720) / 2);
    // At full scale the canvas is larger than this area, and the frame stays centred and overhangs
    // instead of being clamped: 612 - 520 = 92 and 50 + 350 - 360 = 40.
    EXPECT_EQ(OnboardingViewport::centredFrame({{100, 50}, {1024, 700}}, 1),
              (ui::Rect{{92, 40}, {1040, 720}}));
}

// Under a unified appearance the card is the settings palette's group colour whatever the opacities;
// otherwise white in the light and the dark body's second colour in the dark.
TEST_F(OnboardingLookKitTest, TheCardFillFollowsTheSchemeAndTheAppearance) {
    // The first opacity belongs to the dark scheme and the second to the light one, so light picks
    // 0.82 here and dark picks 0.86 below.
    EXPECT_EQ(OnboardingSkin::cardFill(false, 0.86, 0.82), ui::Color::white().opacity(0.82));
    const MarletMaterialPalette site = MarletMaterialPalette::current();
    // The expectations for the group colour hold only under a unified dark appearance, so a
    // changed default colour way stops the test here with a clear reason.
    ASSERT_TRUE(site.dark.unified) << "the default colour way unifies its dark appearance";
    EXPECT_EQ(OnboardingSkin::cardFill(true, 0.86, 0.82), site.settingsDark.group);
    EXPECT_EQ(OnboardingSkin::cardFill(true, 0.3, 0.1), site.settingsDark.group);
    useWaterColourWay();
    // The palette is read again after the switch because site is a copy taken under the earlier
    // colour way.
    const MarletMaterialPalette water = MarletMaterialPalette::current();
    ASSERT_FALSE(water.dark.unified);
    EXPECT_EQ(OnboardingSkin::cardFill(true, 0.86, 0.82), water.dark.body[1].opacity(0.86));
}

// Hover and press change different things: the fill goes from 0.07 to 0.13 of the ink, the label
// from 0.82 to full ink, and opacity=0.7 appears while the button is held.
TEST_F(OnboardingLookKitTest, AQuietButtonDeepensUnderThePointerAndFadesWhilePressed) {
    const Water w(true, MarletMaterialPalette::current(), true);
    auto host = showView(ui::Button(
                             ui::Text::verbatim("Later"), [] {}, OnboardingQuietButtonStyle{w})
                             .accessibilityIdentifier("quiet")
                             .padding(20),
                         {200, 90}, ui::ColorScheme::dark);
    auto fills = [&] { return host->dump(); };
    const std::string resting = fills();
    EXPECT_NE(resting.find("fill=" + hexOf(w.ink().opacity(0.07))), std::string::npos) << resting;
    EXPECT_NE(resting.find("stroke=" + hexOf(w.ink().opacity(0.22)) + " width=0.9"), std::string::npos);
    EXPECT_NE(resting.find("\"Later\""), std::string::npos);

    hover(*host, "quiet");
    pressMouse(*host, "quiet");
    const std::string held = fills();
    EXPECT_NE(held.find("fill=" + hexOf(w.ink().opacity(0.13))), std::string::npos) << held;
    EXPECT_NE(held.find("opacity=0.7"), std::string::npos);
    // The whole text line is matched, frame included, so a change of padding, font size or weight
    // fails here as well as a change of colour.
    EXPECT_NE(held.find("text \"Later\" (36, 30.739, 29.654, 14.522) font=12 medium fg=" + hexOf(w.ink())),
              std::string::npos)
        << "the label at full strength: " << held;
    EXPECT_NE(resting.find("fg=" + hexOf(w.ink().opacity(0.82))), std::string::npos);
    // The held dump has to be taken before this, since the release ends the pressed state.
    releaseMouse(centerOf(*host, "quiet"));
}

TEST_F(OnboardingLookKitTest, ALinkUnderlinesItsLabelMoreFirmlyUnderThePointer) {
    const ui::Color tone = ui::Color::rgb(0.72, 0.34, 0.05);
    auto host = showView(ui::Button(
                             ui::Text::verbatim("Retry"), [] {}, OnboardingLinkButtonStyle{tone})
                             .accessibilityIdentifier("link")
                             .padding(20),
                         {120, 60});
    const std::string resting = host->dump();
    // The underline is a rectangle whose left edge is at 20, the padding around the button, so it
    // starts where the button does.
    EXPECT_NE(resting.find("rectangle (20, "), std::string::npos) << resting;
    EXPECT_NE(resting.find("fill=" + hexOf(tone.opacity(0.45))), std::string::npos) << resting;
    EXPECT_NE(resting.find("font=11 medium fg=" + hexOf(tone)), std::string::npos);
    hover(*host, "link");
    pressMouse(*host, "link");
    const std::string held = host->dump();
    // The underline goes from 0.45 to 0.95 of the tone, while the label already has the full tone
    // at rest.
    EXPECT_NE(held.find("fill=" + hexOf(tone.opacity(0.95))), std::string::npos) << held;
    EXPECT_NE(held.find("opacity=0.6"), std::string::npos);
    releaseMouse(centerOf(*host, "link"));
}

// A supporting paragraph shows all its lines whatever height it is offered.
TEST_F(OnboardingLookKitTest, SupportingTextKeepsEveryLineAndItsAir) {
    auto host = showView(
        OnboardingSupportingText(ui::Text::verbatim("The text appears where the cursor is, in an email, your "
                                                    "notes or a chat, and nowhere else."))
            .frame(200, 30, ui::Alignment::top())
            .accessibilityIdentifier("paragraph"),
        {200, 30});
    ui::Node* text = host->findText(
        "The text appears where the cursor is, in an email, your notes or a chat, and nowhere else.");
    ASSERT_NE(text, nullptr);
    // The text's own frame is measured, not that of the 30-point box around it, so a paragraph
    // squeezed to fit the box would fail.
    EXPECT_GT(text->frame().size.height, 60) << "three lines or more, though 30 points were offered";
    EXPECT_EQ(dumpOf(*text).find("shown="), std::string::npos) << "never truncated";
    EXPECT_EQ(text->environment().font, ui::Font::system(18, ui::FontWeight::regular));
    EXPECT_EQ(text->environment().lineSpacing, 5);
    EXPECT_EQ(text->environment().tracking, -0.1);
}

// The breathing swings the glow from its resting scale, unless motion is off or reduce motion is on.
TEST_F(OnboardingLookKitTest, TheBackdropBreathesOnlyWithMotionAndWithoutReduceMotion) {
    // Shows a backdrop of its own for each combination, lets four seconds pass on the test clock
    // and returns the glow's dump line. The line is a string copied before the window closes, so
    // it outlives the node.
    auto glowScale = [&](bool motion, bool reduce) {
        auto host = showView(
            ui::View(OnboardingBackdrop{{false}, motion, true}).environment([reduce](ui::Environment& e) {
                e.reduceMotion = reduce;
            }),
            {400, 300});
        clock.advance(4);
        const std::string line = dumpOf(node(*host, "onboarding-backdrop-glow"));
        host->window().close();
        return line;
    };
    EXPECT_NE(glowScale(false, false).find("scale=0.99,0.99"), std::string::npos);
    // Reduce motion wins even when the view itself is asked to move.
    EXPECT_NE(glowScale(true, true).find("scale=0.99,0.99"), std::string::npos);
    const std::string breathing = glowScale(true, false);
    EXPECT_EQ(breathing.find("scale=0.99,0.99"), std::string::npos) << breathing;
    // Matches the leading digits only, so further decimals of the animated scale don't matter.
    EXPECT_NE(breathing.find("scale=1.007"), std::string::npos)
        << "half way through its 8 s swing: " << breathing;
}

} // namespace
} // namespace marlet
