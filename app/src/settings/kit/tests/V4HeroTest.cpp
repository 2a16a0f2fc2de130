/*
 * Shows a hero card in a 500-point window and compares the frames of its icon, title, text and
 * extra view with sums of the card's paddings and gaps. Views are found by kind or by their text
 * in the laid-out tree, and the icon's line width is read from the text dump.
 */
#include "settings/kit/V4Hero.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {
class V4HeroTest : public marlet::testing::AppUiTest {};
} // namespace

TEST_F(V4HeroTest, TheTileTitleAndExtrasSitWhereTheCardPlacesThem) {
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    auto host =
        show(V4Hero{V4Icon::wave, "Dictation"_words, "Speak and the words appear where you type."_words, p,
                    ui::Text::verbatim("extra")},
             {{0, 0}, {500, 300}});
    auto icons = ui::findAll(*host->graph().root(),
                             [](const ui::Node& n) { return n.blueprint().kind() == "V4IconView"; });
    ASSERT_EQ(icons.size(), 1u);
    // The tile starts at (22, 20); a 25-point icon in 56 points leaves (56 - 25) / 2 = 15.5 on
    // each side.
    EXPECT_EQ(icons[0]->frame(), (ui::Rect{{22 + 15.5, 20 + 15.5}, {25, 25}}))
        << "centred on the 56-point tile";
    EXPECT_NE(host->dump().find("width=" + ui::formatNumber(25 * 1.7 / 16)), std::string::npos)
        << host->dump();
    EXPECT_EQ(node(*host, "Dictation").frame().minX(), 22 + 56 + 18);
    ui::Rect card = ui::findAll(*host->graph().root(),
                                [](const ui::Node& n) { return n.blueprint().kind() == "V4Hero"; })[0]
                        ->frame();
    // The extra view starts at least 10 below the text; the 1e-9 absorbs rounding when the gap is
    // exactly 10.
    EXPECT_GT(node(*host, "extra").frame().minY(),
              node(*host, "Speak and the words appear where you type.").frame().maxY() + 10 - 1e-9);
    EXPECT_GE(card.size.height, 20 + 56 + 20 + 22);
}
