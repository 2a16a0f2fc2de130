/*
 * Lays out and drives three views of the settings kit: a wrapping layout, a row of word chips with
 * an entry field, and a single text field. The layout is first measured on its own graph and then
 * shown in a window, so that sizes and placed frames are both checked. The other two are worked
 * through simulated clicks and keys, and their effect is read from what they report to their
 * owner: a log of callbacks or a published string.
 */
#include "settings/kit/V4Flow.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/kit/V4Chips.hpp"
#include "settings/kit/V4Field.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

class V4FlowTest : public marlet::testing::AppUiTest {
protected:
    V4Palette p = V4Palette::current(ui::ColorScheme::light);

    static ui::View box(double width, double height, std::string id) {
        return ui::Shape::rectangle()
            .fill(ui::Color::black())
            .frame(width, height)
            .accessibilityIdentifier(id);
    }
};

} // namespace

TEST_F(V4FlowTest, ChildrenWrapAtTheRightEdgeAndCentreOnTheirLine) {
    // At width 100, a and b fill the first line (40 + 6 + 40 = 86); c would reach 132 and wraps.
    // The 150-point child gets a line to itself and keeps its width, while the reported width
    // stays 100.
    ui::View flow = ui::CustomLayout(V4Flow{6}, {box(40, 10, "a"), box(40, 20, "b"), box(40, 10, "c"),
                                                 box(150, 10, "wide"), box(10, 10, "d")});
    ui::ViewGraph graph(flow);
    EXPECT_EQ(graph.layout({100, std::nullopt}), (ui::Size{100, 20 + 6 + 10 + 6 + 10 + 6 + 10}));
    EXPECT_EQ(graph.layout({std::nullopt, std::nullopt}), (ui::Size{40 * 3 + 150 + 10 + 4 * 6, 20}))
        << "unbounded: one line as wide as its children";

    auto host = show(flow, {{0, 0}, {100, 200}});
    // A child is centred on the tallest of its line: a sits at (20 - 10) / 2 = 5 beside b. The
    // next lines start at 20 + 6 = 26, 26 + 16 = 42 and 42 + 16 = 58.
    const std::pair<std::string_view, ui::Rect> expected[] = {
        {"a", {{0, 5}, {40, 10}}},      {"b", {{46, 0}, {40, 20}}}, {"c", {{0, 26}, {40, 10}}},
        {"wide", {{0, 42}, {150, 10}}}, {"d", {{0, 58}, {10, 10}}},
    };
    for (auto [id, frame] : expected) {
        EXPECT_EQ(node(*host, id).frame(), frame) << id;
    }
}

TEST_F(V4FlowTest, ChipsAddTheTrimmedDraftOnReturnAndReportRemovals) {
    std::vector<std::string> log;
    // The callbacks just log, so the words given here stay as they are and both chips remain after
    // a removal is reported.
    auto host = show(V4Chips{{{"Marlet", true}, {"Whisper", false}},
                             InterfaceText::verbatim("word"),
                             p,
                             [&](int i) { log.push_back("remove " + std::to_string(i)); },
                             [&](const std::string& w) { log.push_back("add " + w); }},
                     {{100, 100}, {400, 200}});
    auto dots = ui::findAll(*host->graph().root(),
                            [](const ui::Node& n) { return n.blueprint().kind() == "circle"; });
    EXPECT_EQ(dots.size(), 1u) << "only the marked word has a dot";
    auto removes = ui::findAll(*host->graph().root(),
                               [](const ui::Node& n) { return n.blueprint().kind() == "button"; });
    ASSERT_EQ(removes.size(), 2u);
    // The second chip's button is clicked, which must report index 1. Frames are in window
    // coordinates, so screenPoint adds the window's place on the screen.
    desktop.inputEvents().click(
        host->screenPoint({removes[1]->frame().minX() + 8, removes[1]->frame().minY() + 8}));
    clock.runUntilIdle();

    auto field =
        ui::findAll(*host->graph().root(), [](const ui::Node& n) { return ui::hostedControl(n) != nullptr; });
    ASSERT_EQ(field.size(), 1u);
    desktop.inputEvents().click(
        host->screenPoint({field[0]->frame().minX() + 5, field[0]->frame().minY() + 5}));
    clock.runUntilIdle();
    typeText("  new word ");
    tapKey(platform::KeyCode::returnKey);
    // A draft of blanks trims to nothing, so return adds no word but still clears the field. The
    // inner space of the draft before it is kept.
    typeText("   ");
    tapKey(platform::KeyCode::returnKey);
    EXPECT_EQ(log, (std::vector<std::string>{"remove 1", "add new word"}));
    EXPECT_EQ(static_cast<ui::TextFieldControl*>(ui::hostedControl(*field[0]))->text(), "")
        << "cleared either way";
}

TEST_F(V4FlowTest, AFieldWritesEveryEditToItsOwner) {
    ui::Published<std::string> name("");
    auto host = show(V4Field{"Name"_words, name.binding(), 160, p}, {{100, 100}, {200, 40}});
    auto field =
        ui::findAll(*host->graph().root(), [](const ui::Node& n) { return ui::hostedControl(n) != nullptr; });
    ASSERT_EQ(field.size(), 1u);
    // The control is 16 narrower than the field's 160. It is lower than 24 and has its middle at
    // 12, so it lies centred in a 24-point height.
    EXPECT_EQ(field[0]->frame().size.width, 160 - 16);
    EXPECT_NEAR(field[0]->frame().minY() + field[0]->frame().size.height / 2, 12, 1e-9) << "the text centred";
    EXPECT_LT(field[0]->frame().size.height, 24);
    desktop.inputEvents().click(
        host->screenPoint({field[0]->frame().minX() + 5, field[0]->frame().minY() + 5}));
    clock.runUntilIdle();
    typeText("Ann");
    // No return key was pressed: the binding has to carry the text while it is being typed.
    EXPECT_EQ(name.get(), "Ann");
}
