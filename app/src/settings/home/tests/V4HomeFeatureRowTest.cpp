// A home feature row: its switch over the slot the label keeps, which toggles and then selects, the
// spoken line with its key in place, and the glow, border, shadows and lift that show its state.
#include "settings/home/V4HomeFeatureRow.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

class V4HomeFeatureRowTest : public SettingsTextTest {
protected:
    // Both callbacks of a row write here, so the order of entries is the order of the calls. Rows
    // built in one test share the list.
    std::vector<std::string> calls;
    // Builds a row whose callbacks only record. In the line, the key replaces the %@ of the
    // format; a null palette stands for the light one.
    V4HomeFeatureRow row(V4HomeFeatureState state, bool selected = false,
                         V4HomeLine line = {"Hold %@", "right ⌘"}, const V4Palette* palette = nullptr) {
        return {state,
                std::move(line),
                selected,
                palette ? *palette : light,
                [this] { calls.push_back("select"); },
                [this] { calls.push_back("toggle"); }};
    }
    std::shared_ptr<ui::HostingWindow> showRow(V4HomeFeatureRow r, double width = 288) {
        return show(ui::View(std::move(r)).frame(width, std::nullopt), {{100, 100}, {width + 40, 160}});
    }
    static std::string dumped(ui::HostingWindow& host) {
        // Layout runs first so that the frames in the dump belong to the current state.
        host.layoutIfNeeded();
        return host.dump();
    }
    // The text view itself: a button answers to its label's first text too.
    static const ui::Node& textNode(ui::HostingWindow& host, std::string_view text) {
        host.layoutIfNeeded();
        // Matches on the node kind as well as the content, which leaves out the containers that
        // answer to the same text.
        std::vector<ui::Node*> found = ui::findAll(*host.graph().root(), [text](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == text;
        });
        // This check does not stop the test, so with no match the at(0) below throws instead of
        // reading past the end.
        EXPECT_EQ(found.size(), 1u) << text << " in\n" << host.dump();
        return *found.at(0);
    }
};

TEST_F(V4HomeFeatureRowTest, TheDictationRowKeepsAnEmptySlotAndOnlySelects) {
    auto host = showRow(row({V4HomeFeature::dictation, true, false, false}));
    EXPECT_EQ(host->find("settings-home-switch-dict"), nullptr);
    const ui::Rect rowFrame = node(*host, "settings-home-feature-dict").frame();
    // The title's column: the first view around the title's text that is wider than the text.
    const ui::Node* column = &textNode(*host, "Dictation");
    const double textWidth = column->frame().size.width;
    // Climbs from the text until a view is more than a point wider than it, which skips wrappers
    // that hug the text. The parent check ends the climb at the root.
    while (column->parent() && column->frame().size.width <= textWidth + 1) {
        column = column->parent();
    }
    const ui::Rect titleFrame = column->frame();
    // Counted inwards from the row's trailing edge: 10 of padding, the slot, then a gap of 10.
    EXPECT_NEAR(rowFrame.maxX() - 10 - V4HomeFeatureRow::slotWidth - 10, titleFrame.maxX(), 0.5)
        << "the title ends 10 points before the empty slot";
    EXPECT_GE(rowFrame.size.height, V4HomeFeatureRow::minHeight);
    click(*host, "settings-home-feature-dict");
    EXPECT_EQ(calls, std::vector<std::string>{"select"});
}

TEST_F(V4HomeFeatureRowTest, TheSwitchSitsOnTheSlotTogglesThenSelectsAndDisabledTakesTheClickForNothing) {
    // The flags after the feature are on, has a switch, and disabled, so this switch is off but
    // can be clicked.
    auto host = showRow(row({V4HomeFeature::clipboard, false, true, false}));
    ui::Node& toggle = node(*host, "settings-home-switch-clip");
    const ui::Rect rowFrame = node(*host, "settings-home-feature-clip").frame();
    EXPECT_NEAR(toggle.frame().maxX(), rowFrame.maxX() - 10, 0.5);
    EXPECT_EQ(toggle.frame().size, (ui::Size{38, 22}));
    EXPECT_EQ(toggle.attributes().accessibility.value, "Off");
    click(*host, "settings-home-switch-clip");
    // The order matters here: the setting changes before the row becomes the selected one.
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle", "select"}));

    // The second row records into the same list, so the first row's calls have to go.
    calls.clear();
    auto disabled = showRow(row({V4HomeFeature::polish, false, true, true}));
    // A disabled switch must still swallow the click. If it fell through to the row beneath,
    // select would be recorded.
    click(*disabled, "settings-home-switch-polish");
    EXPECT_TRUE(calls.empty()) << "neither toggled nor selected";
}

TEST_F(V4HomeFeatureRowTest, TheRowSpeaksItsTitleAndTheLineWithTheKeyInPlace) {
    auto host = showRow(row({V4HomeFeature::dictation, true, false, false}, true));
    const ui::AccessibilityInfo& spoken =
        node(*host, "settings-home-feature-dict").attributes().accessibility;
    EXPECT_EQ(spoken.label, "Dictation");
    EXPECT_EQ(spoken.value, "Hold right ⌘");
    EXPECT_TRUE(spoken.isSelected);
    // 11 * 1.4 = 15.4 points is the bound for a single line; the wrapping test uses the same bound
    // from the other side.
    EXPECT_LE(textNode(*host, "Hold right ⌘").frame().size.height, 11 * 1.4) << "one line";
}

TEST_F(V4HomeFeatureRowTest, ALongLineAndALongTitleWrapAndGrowTheRow) {
    const std::string longLine = "Hold the right Option key and say a command, then let it go";
    // With no key the text is used as it stands, so the node's content can be compared with the
    // whole string.
    auto host = showRow(row({V4HomeFeature::commands, true, true, false}, false, {longLine, std::nullopt}));
    const ui::Node* text = &textNode(*host, longLine);
    EXPECT_GT(text->frame().size.height, 11 * 1.4 + 0.5) << "more than one line";
    EXPECT_EQ(text->blueprint().textContent(*text), longLine);
    EXPECT_EQ(dumped(*host).find("shown="), std::string::npos) << "nothing cut";
    // The extra length has to go into height; the text may not run out past the row's trailing
    // edge.
    EXPECT_LE(text->frame().maxX(), node(*host, "settings-home-feature-cmd").frame().maxX());
    EXPECT_GT(node(*host, "settings-home-feature-cmd").frame().size.height, V4HomeFeatureRow::minHeight);

    // This line is short and the row is only 150 wide, so here it is the title that makes the row
    // grow.
    auto narrow = showRow(row({V4HomeFeature::selection, false, true, false}), 150);
    EXPECT_GT(node(*narrow, "settings-home-feature-sel").frame().size.height, V4HomeFeatureRow::minHeight)
        << "the title wraps";
}

TEST_F(V4HomeFeatureRowTest, SelectionGlowsInTheTintAndTheDarkCardShadowIsLarger) {
    // Drops the leading # because the search string below puts its own in front of the tint.
    const std::string tint = hex(marlet::tint(V4HomeFeature::meetings, light)).substr(1);
    auto selected = showRow(row({V4HomeFeature::meetings, true, true, false}, true));
    clock.advance(0.3);
    const std::string on = dumped(*selected);
    EXPECT_NE(on.find("width=1.5"), std::string::npos) << on;
    // The last two digits are the opacity: 0.26 * 255 = 66.3, rounded to 66, which is 42 in hex.
    // The glow has radius 11 and no offset.
    EXPECT_NE(on.find("shadow=#" + tint + "42 11 0,0"), std::string::npos) << "the tint at 0.26\n" << on;
    // Seven characters keep # and the six colour digits, so the card shadow is matched by its
    // colour whatever its opacity.
    EXPECT_NE(on.find("shadow=" + hex(light.settings().cardShadow).substr(0, 7)), std::string::npos);
    // The card shadow on the light palette has radius 12 and falls 8 points; the dark one below
    // has radius 14 and falls 10.
    EXPECT_NE(on.find(" 12 0,8"), std::string::npos) << on;

    auto plain =
        showRow(row({V4HomeFeature::meetings, true, true, false}, false, {"x", std::nullopt}, &dark));
    const std::string off = dumped(*plain);
    EXPECT_NE(off.find("width=0.5"), std::string::npos) << off;
    EXPECT_NE(off.find(" 14 0,10"), std::string::npos) << off;
}

TEST_F(V4HomeFeatureRowTest, TheSelectedGlowIsStrongerWiderAndReachesFurther) {
    struct Case {
        double chosen;
        bool dark;
        double opacity, rx, ry, stop;
    };
    const Case cases[] = {
        {1, true, 0.42, 300, 190, 0.78},
        {1, false, 0.273, 300, 190, 0.78},
        {0, true, 0.2, 180, 110, 0.72},
        {0, false, 0.13, 180, 110, 0.72},
    };
    const ui::Color red = ui::Color::hex(0xFF0000);
    for (const Case& c : cases) {
        const V4EllipseGlow glow = V4HomeFeatureRow::glow(red, c.chosen, c.dark);
        // Comparing the hex forms checks the opacity to the nearest 1/255, so tiny floating-point
        // differences do not matter.
        EXPECT_EQ(hex(glow.color), hex(red.opacity(c.opacity))) << c.chosen << " dark " << c.dark;
        EXPECT_NEAR(glow.rx, c.rx, 1e-9);
        EXPECT_NEAR(glow.ry, c.ry, 1e-9);
        EXPECT_NEAR(glow.stop, c.stop, 1e-9);
        EXPECT_EQ(glow.at, ui::UnitPoint::topLeading());
    }
}

TEST_F(V4HomeFeatureRowTest, HoverLiftsAnUnselectedRowOnePointInASixthOfASecondButNotTheSelectedOne) {
    for (const bool selected : {false, true}) {
        auto host = showRow(row({V4HomeFeature::selection, false, true, false}, selected));
        clock.advance(0.3);
        // Measures the title and not the row's box, after a layout, so each call gives the
        // position at the current clock time. A smaller value is higher up.
        auto top = [&] {
            host->layoutIfNeeded();
            return textNode(*host, "Actions for selected text").frame().minY();
        };
        const double rest = top();
        hover(*host, "Actions for selected text");
        // 0.05 s falls inside the 0.16 s lift, so the row should be between its two positions. The
        // next 0.15 s bring the total to 0.2 s, past the end.
        clock.advance(0.05);
        const double during = top();
        clock.advance(0.15);
        // For the selected row only the final position counts, and there is no lift to undo
        // afterwards.
        if (selected) {
            EXPECT_DOUBLE_EQ(top(), rest) << "the selected row stays";
            continue;
        }
        EXPECT_LT(during, rest);
        EXPECT_GT(during, rest - 1) << "eased in over 0.16 s";
        EXPECT_DOUBLE_EQ(top(), rest - 1);
        // Taking the pointer away must bring the row back to exactly where it began, again within
        // 0.2 s.
        moveMouse({0, 0});
        clock.advance(0.2);
        EXPECT_DOUBLE_EQ(top(), rest);
    }
}

} // namespace
