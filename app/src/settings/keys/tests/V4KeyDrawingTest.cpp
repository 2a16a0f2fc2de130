/*
 * Checks the drawn keys by laying them out in a test window and reading back frames, tooltips and
 * dumped attributes. The helpers find a text first and climb from it to the key it lies on, since
 * the keys have no identifiers of their own. The tests cover a single face, the lighting of keys
 * on the keyboard map, the sharing of one key by several features, and the widths that the unit
 * rows give. Many checks match pieces of the dump text, so a change in its format breaks them as
 * surely as a change in the drawing.
 */
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4KeyColors.hpp"
#include "settings/keys/V4KeyFace.hpp"
#include "settings/keys/V4KeyboardMap.hpp"
#include "settings/keys/V4UnitRow.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4KeyDrawingTest : public marlet::testing::SettingsTextTest {
protected:
    // The view at its ideal size in the top-leading corner of a window.
    std::shared_ptr<ui::HostingWindow> ideal(ui::View view, double width = 800, double height = 300) {
        // The identifier goes on before the outer frame, so looking up "shown" gives the view at
        // its own size and not the window-sized frame around it.
        return show(view.fixedSize().accessibilityIdentifier("shown").frame(width, height,
                                                                            ui::Alignment::topLeading()),
                    {{0, 0}, {width, height}});
    }
    // Returns the matches as a list because a map draws some labels twice, such as ⌘ and ⇧. The
    // tests then pick one by its index.
    static std::vector<ui::Node*> texts(ui::HostingWindow& host, std::string_view text) {
        return ui::findAll(*host.graph().root(), [text](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == text;
        });
    }
    // The key of a row a text is drawn on: the child of the row's layout it lies in.
    static ui::Node* keyOf(ui::Node* text) {
        // Stops at the node whose parent is a layout, which is the row's direct child and so
        // carries the key's full width and tooltip. Without such a parent the climb ends at the
        // root.
        ui::Node* node = text;
        while (node->parent() && node->parent()->blueprint().kind() != "layout") {
            node = node->parent();
        }
        return node;
    }
    // A lit key is recognised by its white label, so this stands for "lit" in the map tests.
    static bool isWhite(const ui::Node& text) {
        return ui::dumpLine(text).find("fg=#FFFFFF") != std::string::npos;
    }
    // The filled rectangles of a lit key's bands, the white divider among them.
    static std::vector<std::string> bands(ui::Node* key) {
        std::vector<std::string> fills;
        for (ui::Node* n :
             ui::findAll(*key, [](const ui::Node& n) { return n.blueprint().kind() == "rectangle"; })) {
            std::string line = ui::dumpLine(*n);
            // Cuts out what follows "fill=" up to the next space; the 5 is the length of that
            // prefix. For "fill=#FFFFFFB3 x" the result is "#FFFFFFB3". It suits plain colours,
            // while a gradient with a space inside would be cut short.
            fills.push_back(line.substr(line.find("fill=") + 5,
                                        line.find(' ', line.find("fill=")) - line.find("fill=") - 5));
        }
        return fills;
    }

    V4Key rightCommand{"⌘", "r", false, std::nullopt};
};

} // namespace

TEST_F(V4KeyDrawingTest, AModifierFaceIs84By40WithItsWordOnItsSideAndOtherFacesFitTheirLabel) {
    auto right = ideal(V4KeyFace{rightCommand, light});
    ui::Rect face = node(*right, "shown").frame();
    EXPECT_EQ(face.size, (ui::Size{84, 40}));
    // The right-hand key has its glyph and word 9 points from the trailing edge, and the left-hand
    // key below mirrors this at the leading edge.
    EXPECT_DOUBLE_EQ(node(*right, "⌘").frame().maxX(), face.maxX() - 9) << "the glyph at the trailing edge";
    EXPECT_DOUBLE_EQ(node(*right, "command").frame().maxX(), face.maxX() - 9);
    EXPECT_GT(node(*right, "command").frame().minY(), node(*right, "⌘").frame().minY() + 12)
        << "the word under it";
    EXPECT_NE(ui::dumpLine(node(*right, "command")).find("fg=#6B7A80"), std::string::npos);

    EXPECT_NE(right->dump().find("shadow=#10232C24 0 0,1.5 shadow=#10232C12 5 0,4"), std::string::npos)
        << "a hard edge and a soft shadow under the cap";

    auto left = ideal(V4KeyFace{{"⌥", "l", false, std::nullopt}, dark});
    EXPECT_NE(left->dump().find("shadow=#04080B 0 0,1.5 shadow=#00000059 7 0,6"), std::string::npos)
        << left->dump();
    EXPECT_DOUBLE_EQ(node(*left, "option").frame().minX(), node(*left, "shown").frame().minX() + 9);
    EXPECT_DOUBLE_EQ(node(*left, "⌥").frame().minX(), node(*left, "shown").frame().minX() + 9);
    EXPECT_NE(ui::dumpLine(node(*left, "option")).find("fg=#8D9DA3"), std::string::npos);
    EXPECT_NE(ui::dumpLine(node(*left, "⌥")).find("fg=#E9EFF1"), std::string::npos);

    auto fn = ideal(V4KeyFace{{"fn", "", false, std::nullopt}, light});
    // A face without a word is as wide as its label plus 20 points, but not under 36. A 10-point
    // label would therefore still give 36, and a 30-point one 50.
    EXPECT_EQ(node(*fn, "shown").frame().size,
              (ui::Size{std::max(36.0, node(*fn, "fn").frame().size.width + 20), 40}));
    EXPECT_EQ(texts(*fn, "fn").size(), 1u) << "no word under a key without one";

    const std::string longLabel = "⌃⌥⇧⌘ Page Down";
    auto chord = ideal(V4KeyFace{{longLabel, "", false, "Control + Page Down"}, light});
    ui::Rect label = node(*chord, longLabel).frame();
    EXPECT_DOUBLE_EQ(node(*chord, "shown").frame().size.width, label.size.width + 20);
    EXPECT_GT(label.size.width, 84) << "the face widens to its label";
    EXPECT_LT(label.size.height, 20) << "on one line";
}

TEST_F(V4KeyDrawingTest, TheMapIs117HighAndLightsKeysBySymbolAndSideOnly) {
    // Just the first entry should light a key. The second has a symbol but no side, and the third
    // is a chord whose symbol matches no single key.
    const std::vector<V4KeyboardMap::Entry> hot{
        {rightCommand, V4KeyColors::dictation, "Dictation"},
        {{"⌘", "", false, std::nullopt}, V4KeyColors::commands, "Voice commands"},
        {{"⌃⌥ D", "", false, "Option + Control + D"}, V4KeyColors::polish, "Proofreading"},
    };
    auto host = ideal(V4KeyboardMap{hot, light});
    EXPECT_EQ(node(*host, "shown").frame().size, (ui::Size{644, V4KeyboardMap::height}));
    const std::string board = host->dump();
    // The board is inset by 14 points on each side: 644 less 28 gives its width of 616, and 117
    // less 28 its height of 89.
    for (const char* part :
         {"rounded-rectangle(14 continuous) (14, 14, 616, 89) fill=linear(#10232C0F #10232C1A)",
          "shadow=#10232C1A 0 0,1.5", "text \"z\"", "font=12 regular", "font=13 regular"}) {
        EXPECT_NE(board.find(part), std::string::npos)
            << part << ": the board, a blank key's edge, the labels";
    }
    std::vector<ui::Node*> commands = texts(*host, "⌘");
    // Asserted rather than expected, because the lines below index into the list and a shorter one
    // would be read past its end.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_FALSE(isWhite(*commands[0])) << "a side-less ⌘ lights neither ⌘ key";
    EXPECT_TRUE(isWhite(*commands[1]));
    // One feature gives one band and no divider.
    EXPECT_EQ(bands(keyOf(commands[1])), std::vector<std::string>{hex(V4KeyColors::dictation)});
    EXPECT_EQ(keyOf(commands[1])->attributes().help, "Dictation");
    for (const char* symbol : {"⇧", "⌥", "⌃", "fn"}) {
        for (ui::Node* text : texts(*host, symbol)) {
            EXPECT_FALSE(isWhite(*text)) << symbol << " is not lit by an ordinary shortcut";
            EXPECT_NE(ui::dumpLine(*text).find("fg=" + hex(light.ter())), std::string::npos);
        }
    }
}

TEST_F(V4KeyDrawingTest, SharedKeysShowTwoBandsAndListEveryFeatureInTheTooltip) {
    V4Key rightOption{"⌥", "r", false, std::nullopt};
    V4Key twice = rightOption;
    twice.doublePress = true;
    // The same physical key is entered twice, once for a single press and once for a double press.
    // They share the key because the press count plays no part in finding it, though it does add a
    // word to the tooltip.
    auto two = ideal(V4KeyboardMap{{{rightOption, V4KeyColors::commands, "Voice commands"},
                                    {twice, V4KeyColors::polish, "Proofreading"}},
                                   light});
    ui::Node* shared = keyOf(texts(*two, "⌥")[1]);
    // The order of the bands is the order of the entries, with the translucent white divider
    // between them.
    EXPECT_EQ(bands(shared),
              (std::vector<std::string>{hex(V4KeyColors::commands), "#FFFFFFB3", hex(V4KeyColors::polish)}));
    EXPECT_EQ(shared->attributes().help, "Voice commands · Proofreading — twice");
    EXPECT_NE(ui::dumpTree(*shared).find("shadow=" + hex(V4KeyColors::commands.opacity(0.33)) + " 8 0,6"),
              std::string::npos)
        << "the glow in the first feature's colour\n"
        << ui::dumpTree(*shared);

    auto darkMap = ideal(V4KeyboardMap{{}, dark});
    for (const char* fill :
         {"fill=linear(#00000040 #00000066)", "fill=linear(#263036 #1C2429)", "fill=#232C31"}) {
        EXPECT_NE(darkMap->dump().find(fill), std::string::npos)
            << fill << ": the board, a blank key, an arrow key";
    }

    // With a third feature the key still draws two bands, so the tooltip is the one place that
    // names them all.
    auto three = ideal(V4KeyboardMap{{{rightOption, V4KeyColors::commands, "Voice commands"},
                                      {rightOption, V4KeyColors::dictation, "Dictation"},
                                      {twice, V4KeyColors::polish, "Proofreading"}},
                                     dark});
    ui::Node* crowded = keyOf(texts(*three, "⌥")[1]);
    EXPECT_EQ(bands(crowded).size(), 3u) << "two bands and the divider";
    EXPECT_EQ(crowded->attributes().help, "Voice commands · Dictation · Proofreading — twice");
    // The language is set before the map is built, as the tooltip's words are made with the view.
    useLanguage("ru");
    auto russian = ideal(V4KeyboardMap{{{twice, V4KeyColors::polish, "Исправление"}}, light});
    EXPECT_EQ(keyOf(texts(*russian, "⌥")[1])->attributes().help, "Исправление — дважды");
}

TEST_F(V4KeyDrawingTest, TheRowsShareTheirWidthByUnitsLeftToRightInEveryLanguage) {
    // The right-to-left direction is forced on the map from outside. A map that followed it would
    // put the left Shift at the far end.
    auto host = show(ui::View(V4KeyboardMap{{}, light}).layoutDirection(ui::LayoutDirection::rightToLeft),
                     {{0, 0}, {644, 117}});
    // The 55 and 35 are what the gaps take from the 600 points of each row, and the rest is split
    // over 15 units. A letter is then about 36.3 points wide, the left Shift 81.75, and a unit of
    // the bottom row about 37.7.
    const double letter = (600.0 - 55) / 15;
    const double unit = (600.0 - 35) / 15;
    ui::Node* leftShift = keyOf(texts(*host, "⇧")[0]);
    EXPECT_NEAR(keyOf(texts(*host, "z")[0])->frame().size.width, letter, 1e-9);
    EXPECT_NEAR(leftShift->frame().size.width, 2.25 * letter, 1e-9);
    EXPECT_NEAR(keyOf(texts(*host, "⇧")[1])->frame().size.width, 2.75 * letter, 1e-9);
    // The keys run from 22 to 622: the 600-point row sits centred in the 644-point map.
    EXPECT_DOUBLE_EQ(leftShift->frame().minX(), 22) << "the left Shift on the left, whatever the language";
    EXPECT_NEAR(keyOf(texts(*host, "fn")[0])->frame().size.width, unit, 1e-9);
    EXPECT_NEAR(keyOf(texts(*host, "⌘")[0])->frame().size.width, 1.25 * unit, 1e-9);
    ui::Node* arrows = keyOf(texts(*host, "▶")[0]);
    EXPECT_NEAR(arrows->frame().size.width, 3 * unit, 1e-9);
    EXPECT_NEAR(arrows->frame().maxX(), 622, 1e-9);
    EXPECT_LT(node(*host, "▲").frame().maxY(), node(*host, "▼").frame().minY()) << "up over down";
    EXPECT_LT(node(*host, "◀").frame().maxX(), node(*host, "▲").frame().minX());
    EXPECT_LT(node(*host, "▼").frame().maxX(), node(*host, "▶").frame().minX());
}

TEST_F(V4KeyDrawingTest, AUnitRowIs600By34OpenAndPlacesNothingWithoutUnits) {
    // A key that takes the size it is offered.
    auto box = [](const char* id, double, double) {
        return ui::Shape::rectangle().fill(ui::Color::gray(0.5)).accessibilityIdentifier(id);
    };
    auto row = [](std::vector<ui::View> keys) {
        return ui::CustomLayout(V4UnitRow{5}, std::move(keys)).accessibilityIdentifier("row");
    };
    // The ideal size proposes no width, so the row falls back to its open width. The first key
    // declares no units and counts as 1, which makes 4 in total.
    auto open = ideal(row({box("a", 10, 10), V4Units{3}(box("b", 10, 10))}), 900, 100);
    EXPECT_EQ(node(*open, "row").frame().size, (ui::Size{600, 34}));
    EXPECT_DOUBLE_EQ(node(*open, "b").frame().size.width, (600.0 - 5) * 3 / 4);
    EXPECT_DOUBLE_EQ(node(*open, "b").frame().minX(), (600.0 - 5) / 4 + 5);
    EXPECT_EQ(node(*open, "b").frame().size.height, 34);

    // A single key has no gaps, and its units cancel out: 300 × 0.5 / 0.5 is 300.
    auto single = show(row({V4Units{0.5}(box("only", 10, 10))}), {{0, 0}, {300, 34}});
    EXPECT_EQ(node(*single, "only").frame(), (ui::Rect{{0, 0}, {300, 34}})) << "one key takes the whole row";

    // The row itself still takes its size here. Its keys are never placed, so their frames stay
    // empty instead of coming from a division by 0.
    auto none =
        show(row({V4Units{0}(box("zero", 10, 10)), V4Units{0}(box("nil", 10, 10))}), {{0, 0}, {300, 34}});
    EXPECT_EQ(node(*none, "zero").frame().size, (ui::Size{})) << "no units, no places";
    EXPECT_EQ(node(*none, "nil").frame().size, (ui::Size{}));
}
