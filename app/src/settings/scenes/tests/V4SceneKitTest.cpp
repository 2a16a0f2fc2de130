// The pieces the demo scenes are drawn with: the pressed key, the activity signs, the imitated
// controls and the window with its action row.
#include "settings/scenes/V4SceneKit.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4Key.hpp"
#include "settings/keys/V4KeyFace.hpp"
#include "settings/scenes/tests/SceneDump.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::SceneDump;

namespace {

// The expected strings below write this tint as 3366CC followed by its opacity in hex, which is
// the fraction times 255, rounded: 0.9 gives 229.5, so 230 or E6, and 0.55 gives 140, or 8C.
constexpr ui::Color pieceTint = ui::Color::hex(0x3366CC);

class V4SceneKitTest : public marlet::testing::SettingsTextTest {
protected:
    // The bindings are filled by position: the first is read back as keys.dictation, the next two
    // stay unbound. The optional from modifierOnly is dereferenced unchecked, so the code passed
    // must be one it accepts.
    V4SceneKit kit() const {
        return {
            light, pieceTint, {*ShortcutBinding::modifierOnly(54), std::nullopt, std::nullopt, false, false}};
    }
    // Compares the whole kind string, corner style included, as in capsule(continuous). The
    // heights keep the order in which findAll returns the nodes, and the waveform test relies on
    // that being the order of the bars.
    static std::vector<double> heights(const SceneDump& drawn, std::string_view kind) {
        std::vector<double> out;
        for (ui::Node* n : ui::findAll(
                 drawn.root(), [kind](const ui::Node& n) { return n.blueprint().kindOf(n) == kind; })) {
            out.push_back(n->frame().size.height);
        }
        return out;
    }
};

TEST_F(V4SceneKitTest, AFullyPressedKeyGlowsShrinksAndSinksAndAnUnpressedOneIsTheBareFace) {
    const std::optional<ShortcutBinding> rightCommand = kit().keys.dictation;
    const SceneDump down(kit().keycap(rightCommand, 1));
    const std::string top = ui::dumpLine(down.root());
    EXPECT_NE(top.find("shadow=#3366CC8C 10 0,0"), std::string::npos) << "a glow of 0.55 of the tint\n"
                                                                      << top;
    EXPECT_EQ(SceneDump::number(top, "scale", 1), 0.96);
    // The sinking moves the frame itself, whereas the shrinking is a scale effect that leaves the
    // frame's size alone and is therefore read from the dump line.
    EXPECT_EQ(down.root().frame().origin.y, 1.5);
    EXPECT_NE(down.dump().find("border=#3366CCE6 width=1.5"), std::string::npos) << "a rim of 0.9\n"
                                                                                 << down.dump();

    // Both pictures share padding, canvas, scale and white ground, so the two faces land on the
    // same pixels. The 12 points of margin leave room around the key, where a glow remaining at
    // press 0 would show up as a difference.
    const V4Key key = *V4Key::make(rightCommand);
    const ui::Bitmap bare = ui::ImageRenderer(ui::View(V4KeyFace{key, light}).fixedSize().padding(12))
                                .render({120, 70}, 2, ui::Color::white());
    const ui::Bitmap up =
        ui::ImageRenderer(kit().keycap(rightCommand, 0).padding(12)).render({120, 70}, 2, ui::Color::white());
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            ASSERT_EQ(up.pixel(x, y).hex(), bare.pixel(x, y).hex())
                << "an unpressed keycap at " << x << "," << y;
        }
    }
    EXPECT_EQ(SceneDump(kit().keycap(rightCommand, 1)).root().frame().size,
              SceneDump(kit().keycap(rightCommand, 0)).root().frame().size)
        << "a press draws, it does not lay out";
}

TEST_F(V4SceneKitTest, AFeatureWithoutAKeyShowsADashedPlaceholderThatStillLightsUp) {
    const SceneDump drawn(kit().keycap(std::nullopt, 1));
    EXPECT_EQ(drawn.root().frame().size, (ui::Size{84, 40}));
    EXPECT_NE(drawn.dump().find("dash=4,3"), std::string::npos) << drawn.dump();
    EXPECT_NE(drawn.text("—"), nullptr) << drawn.dump();
    EXPECT_NE(drawn.dump().find("border=#3366CCE6 width=1.5"), std::string::npos) << drawn.dump();
    EXPECT_EQ(SceneDump(kit().keycap(std::nullopt, 0)).root().frame().size, (ui::Size{84, 40}));
}

TEST_F(V4SceneKitTest, TheWaveformBreathesOnlyWhileListeningAndKeepsItsHeight) {
    struct Case {
        bool listening;
        bool compact;
        double time;
        std::vector<double> bars;
        double height;
    };
    // At rest the bars stand at 5, 11, 16, 9 and 5 whatever the time, so those cases use clock
    // values other than 0. Compact scales them by 11/16: 5 becomes 3.4375 and 9 becomes 6.1875.
    // While listening, each bar listed here is shorter than at rest.
    const Case cases[] = {
        {true, false, 0, {4.196, 5.073, 10.974, 5.497, 4.525}, 16},
        {true, false, 0.25, {4.944, 8.406, 7.2, 8.607, 2.725}, 16},
        {false, false, 0.7, {5, 11, 16, 9, 5}, 16},
        {false, true, 3, {3.4375, 7.5625, 11, 6.1875, 3.4375}, 11},
    };
    for (const Case& c : cases) {
        const SceneDump drawn(kit().waveform(c.listening, c.compact, c.time));
        const std::vector<double> bars = heights(drawn, "capsule(continuous)");
        ASSERT_EQ(bars.size(), 5u) << drawn.dump();
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i], c.bars[i], 0.001) << "bar " << i << " at " << c.time;
        }
        // At time 0 the tallest listening bar is only 10.974, yet the row must stay 16 high, or
        // its surroundings would move with the bars.
        EXPECT_EQ(drawn.root().frame().size.height, c.height);
    }
}

TEST_F(V4SceneKitTest, TypingDotsRiseAndFadeInTurn) {
    const SceneDump drawn(kit().typingDots(0));
    const auto dots =
        ui::findAll(drawn.root(), [](const ui::Node& n) { return n.blueprint().kindOf(n) == "circle"; });
    ASSERT_EQ(dots.size(), 3u);
    // The two lists belong together: opacity drops by 0.375 for each point of rise, so the third
    // dot has 1 - 0.375 * 1.309 = 0.5091.
    const double opacity[] = {1, 0.8454, 0.5091};
    const double raised[] = {0, 0.412, 1.309};
    for (int i = 0; i < 3; ++i) {
        // The opacity sits on the dot's parent and the rise in the dot's own frame. A raised dot
        // has a negative y there, hence the turned sign.
        EXPECT_NEAR(SceneDump::number(ui::dumpLine(*dots[i]->parent()), "opacity", -1), opacity[i], 0.001)
            << i;
        EXPECT_NEAR(-dots[i]->frame().origin.y, raised[i], 0.001) << i;
    }
    EXPECT_NE(ui::dumpLine(drawn.root()).find("ax-hidden"), std::string::npos);
}

TEST_F(V4SceneKitTest, ControlsTurnWhiteOnlyPastHalfTheirHighlightAndNeverStretch) {
    // The row offers more width than the chip needs, so the width check below fails if the chip
    // takes spare room instead of leaving it to the spacer.
    const SceneDump half(
        ui::HStack({kit().chip(InterfaceText::verbatim("Shorten"), 0.5, 11, 3, 7), ui::Spacer()}));
    EXPECT_EQ(half.line("Shorten").find("fg=#FFFFFF"), std::string::npos) << half.line("Shorten");
    EXPECT_NE(half.dump().find("fill=#3366CC80"), std::string::npos) << "half the tint over it\n"
                                                                     << half.dump();
    EXPECT_LT(half.text("Shorten")->parent()->frame().size.width, 80) << "at its own width in a wide row";
    EXPECT_NE(SceneDump(kit().chip(InterfaceText::verbatim("Shorten"), 0.51, 11, 3, 7))
                  .line("Shorten")
                  .find("fg=#FFFFFF"),
              std::string::npos);

    const SceneDump menu(
        kit().buttonMenu({{InterfaceText::verbatim("Show meetings"), 0},
                          {InterfaceText::verbatim("Start recording with a very long title"), 1}}));
    EXPECT_EQ(menu.root().frame().size.width, 170);
    EXPECT_NE(menu.line("Show meetings").find("fg=" + hex(light.sec())), std::string::npos)
        << menu.line("Show meetings");
    EXPECT_NE(menu.line("Start recording").find("fg=#FFFFFF"), std::string::npos);
    EXPECT_NE(menu.dump().find("rounded-rectangle(6 continuous)"), std::string::npos);
    // The line break belongs to the pattern: without it a half transparent fill, #3366CC80, would
    // match too.
    EXPECT_NE(menu.dump().find("fill=#3366CC\n"), std::string::npos) << "a full tint behind the lit row\n"
                                                                     << menu.dump();

    // The code appears in capitals and the language name separately; with no name known, the name
    // falls back to the code with a capital first letter. Unlike the chip above, full highlight
    // gives the ink here, not white.
    const SceneDump unknown(kit().layoutChip("xq", 1));
    EXPECT_NE(unknown.text("XQ"), nullptr) << unknown.dump();
    EXPECT_NE(unknown.text("Xq"), nullptr) << "a language without a name shows its code\n" << unknown.dump();
    EXPECT_NE(unknown.line("XQ").find("fg=" + hex(light.ink())), std::string::npos);
    EXPECT_NE(SceneDump(kit().layoutChip("ru", 0)).line("RU").find("fg=" + hex(light.ter())),
              std::string::npos);
    EXPECT_NE(SceneDump(kit().layoutChip("ru", 0)).text("Russian"), nullptr);
}

TEST_F(V4SceneKitTest, TheWindowKeepsItsTitleOnOneLineAndAnEmptyActionRowItsHeight) {
    const std::string title = "Messages · a title far too long to sit on one line in a narrow window";
    const SceneDump narrow(
        V4SceneKit::sceneStack(kit().window(InterfaceText::verbatim(title), ui::Text::verbatim("00:04"),
                                            ui::Text::verbatim("body")),
                               V4SceneKit::actionRow(true, {})),
        240);
    EXPECT_NE(narrow.line("Messages").find("shown="), std::string::npos) << "cut at its end\n"
                                                                         << narrow.line("Messages");
    const ui::Node* accessory = narrow.text("00:04");
    const ui::Node* titleText = narrow.text("Messages");
    ASSERT_TRUE(accessory && titleText);
    // The smallest gap allowed is 14 points: the spacer's 4 and a spacing of 5 on each side of it.
    EXPECT_GE(accessory->frame().minX() - titleText->frame().maxX(), 4 + 2 * 5)
        << "the spacer keeps its 4 points";
    const ui::Rect whole = narrow.root().frame();
    const ui::Node* row = narrow.root().children().back().get();
    // The action list is empty, so these 42 points come from the row itself. The next check has
    // the scene end at the row's lower edge, which makes the reserved space part of its height.
    EXPECT_EQ(row->frame().size.height, 42) << narrow.dump();
    EXPECT_EQ(whole.size.height, row->frame().maxY() - whole.minY());

    const V4SceneKit darkKit{dark, pieceTint, kit().keys};
    EXPECT_EQ(darkKit.surface(), ui::Color::white().opacity(0.075));
    EXPECT_EQ(kit().surface(), ui::Color::white());
}

} // namespace
