/*
 * Checks the sizes and frames that the cloud result window computes: the corner placement, the
 * card size search, the bounded text height and the growth of a streaming panel. Fixed bounds are
 * compared as exact numbers, mainly on a 1440 by 875 visible frame, while heights that depend on
 * the font are compared with each other. One test shows a stream in the shared window and reads
 * the frame its panel really takes once the test clock has run.
 */
#include "platform/desktop/Screens.hpp"
#include "platform/ui/TextLayout.hpp"
#include "quick/CloudResultTextField.hpp"
#include "quick/CloudResultWindow.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

const platform::Rect wideVisible{{0, 0}, {1440, 875}};

// Every ninth word ends a paragraph, so the text both wraps and breaks. With 120 words the indexes
// 8, 17 and so on up to 116 end a line, which gives 13 breaks and three words after the last.
std::string cardWords(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i % 9 == 8) ? "абзац.\n" : "слово ";
    }
    return text;
}

class CloudResultGeometryTest : public testing::AppUiTest {
protected:
    CloudResultWindow& window = CloudResultWindow::shared();

    // The base fixture goes first because the desktop used here belongs to it. The visible height
    // of 875 less 16 points at the top and bottom gives the 843 cap that the tests expect.
    void SetUp() override {
        testing::AppUiTest::SetUp();
        platform::Screen screen = platform::Screens::builtInDisplay();
        screen.frame = {{0, 0}, {1440, 900}};
        screen.visibleFrame = wideVisible;
        desktop.screens().setScreens({screen});
        moveMouse({700, 400});
    }
};

TEST_F(CloudResultGeometryTest, TheCornerRuleKeepsSixteenPointsFromTheRightAndBottom) {
    // An origin away from zero shows that it is added in: x is 100 + 1000 - 16 - 300 = 784 and y
    // is 50 + 16 = 66.
    const platform::Rect visible{{100, 50}, {1000, 700}};
    EXPECT_EQ(CloudResultWindow::bottomRightFrame({300, 40}, visible),
              (platform::Rect{{784, 66}, {300, 40}}));
}

TEST_F(CloudResultGeometryTest, CardsTakeTheNarrowestStepThatKeepsThemWithinTheirAspect) {
    const auto shortCard = window.cardSize("Коротко.", 1440, 875);
    EXPECT_EQ(shortCard.width, 420);
    EXPECT_EQ(shortCard.height, 220) << "a short answer gets the smallest card";

    const auto middle = window.cardSize(cardWords(120), 1440, 875);
    EXPECT_GT(middle.width, 420);
    EXPECT_LE(middle.width, 720);
    // Widths go up from 420 in steps of 20, so a width between two steps would mean the search was
    // bypassed.
    EXPECT_EQ(std::fmod(middle.width - 420, 20), 0);
    EXPECT_LE(middle.height, middle.width * 3 / 4);
    const auto narrower = window.cardSize(cardWords(120), 1440, 875);
    EXPECT_EQ(narrower.width, middle.width) << "the search is repeatable";

    const auto narrow = window.cardSize(cardWords(120), 800, 875);
    EXPECT_EQ(narrow.width, 420) << "under 840 wide there is no search";

    // The window is shared and its count keeps running, so only the difference belongs to this
    // call.
    const int before = window.measurements();
    const auto longCard = window.cardSize(cardWords(2000), 1440, 875);
    EXPECT_EQ(longCard.width, 720);
    EXPECT_GT(longCard.height, 720 * 3 / 4.0);
    EXPECT_LE(longCard.height, 843);
    EXPECT_EQ(window.measurements() - before, 2) << "a card too tall at the widest step is measured twice";

    const auto lowScreen = window.cardSize(cardWords(2000), 1440, 300);
    EXPECT_EQ(lowScreen.width, 420) << "with its text area capped the card fits the narrowest step";
    EXPECT_GT(lowScreen.height, 220) << "the text area takes half the screen";
    // 315 is three quarters of 420, so the first step already meets the aspect and the search
    // stops there.
    EXPECT_LT(lowScreen.height, 315);
    const auto shortOnLowScreen = window.cardSize("Коротко.", 1440, 300);
    EXPECT_EQ(shortOnLowScreen.height, 220);
}

TEST_F(CloudResultGeometryTest, TheTextAreaIsMeasuredWithinItsBounds) {
    EXPECT_EQ(CloudResultWindow::measureTextHeight("", 420, 400), 76);
    EXPECT_EQ(CloudResultWindow::measureTextHeight(cardWords(2000), 420, 400), 400);
    EXPECT_EQ(CloudResultWindow::measureTextHeight(cardWords(2000), 420, 10), 76) << "the cap is at least 76";
    const double narrow = CloudResultWindow::measureTextHeight(cardWords(100), 420, 10000);
    const double wide = CloudResultWindow::measureTextHeight(cardWords(100), 720, 10000);
    EXPECT_GT(narrow, wide);
    // Even with all 76 points of margins taken off, 700 leaves 624, still over the limit, so both
    // calls lay the text out alike.
    EXPECT_EQ(CloudResultWindow::measureTextHeight(cardWords(100), 2000, 10000),
              CloudResultWindow::measureTextHeight(cardWords(100), 700, 10000))
        << "the text column is at most 620 wide";
}

// Lines just narrower than the text column of a 420-point card: 420 less 18 on each side and 2, the
// insets of 14 and the padding of 5 on each side leave 344 points.
TEST_F(CloudResultGeometryTest, ALineAsWideAsTheTextColumnStaysOneLine) {
    // The font and line spacing must be the window's own, or the 344 points would be measured
    // against other glyphs.
    ui::TextStyle style;
    style.font = CloudResultTextStyle::font();
    style.lineSpacing = CloudResultTextStyle::lineSpacing;
    auto widthOf = [&](const std::string& line) {
        return ui::TextLayout::shared({ui::StyledRun{line}}, style, 10000, std::nullopt)->size().width;
    };
    std::string line;
    while (widthOf(line + "и") <= 344) {
        line += "и";
    }
    // The line must come within 10 points of the column. That is both paddings together, so an
    // extra 10 taken off would make it wrap and fail below.
    ASSERT_GT(widthOf(line), 334);
    const std::string wide = line + "\n" + line + "\n" + line + "\n" + line;
    EXPECT_EQ(CloudResultWindow::measureTextHeight(wide, 420, 10000),
              CloudResultWindow::measureTextHeight("и\nи\nи\nи", 420, 10000));
}

TEST_F(CloudResultGeometryTest, AStreamingPanelStartsAtHalfTheScreenAndOnlyGrowsUpward) {
    // Half of 1440 is 720, which is limited to 520, and x is 1440 - 16 - 520 = 904. Half of 700 is
    // raised to 420, while half of 900 is used as it is.
    const auto fresh = CloudResultWindow::streamingFrame(std::nullopt, wideVisible, 0);
    EXPECT_EQ(fresh, (platform::Rect{{904, 16}, {520, 315}}));
    EXPECT_EQ(CloudResultWindow::streamingFrame(std::nullopt, {{0, 0}, {700, 875}}, 0).size.width, 420);
    EXPECT_EQ(CloudResultWindow::streamingFrame(std::nullopt, {{0, 0}, {900, 875}}, 0).size.width, 450);

    // The height is rounded up, 400.2 to 401, and the origin stays, so the panel grows at its top
    // edge.
    const auto grown = CloudResultWindow::streamingFrame(fresh, wideVisible, 400.2);
    EXPECT_EQ(grown, (platform::Rect{{904, 16}, {520, 401}}));
    EXPECT_EQ(CloudResultWindow::streamingFrame(grown, wideVisible, 100), grown) << "it never shrinks";
    EXPECT_EQ(CloudResultWindow::streamingFrame(grown, wideVisible, 5000).size.height, 843);
    // The screen leaves 200 - 32 = 168 points, but the minimum of 220 wins over that cap.
    EXPECT_EQ(CloudResultWindow::streamingFrame(std::nullopt, {{0, 0}, {1440, 200}}, 5000).size.height, 220);
}

TEST_F(CloudResultGeometryTest, AStreamKeepsItsHeightAndAWidthThePersonChose) {
    window.showStreaming(cardWords(400), "Почта", [] {});
    clock.runUntilIdle();
    auto& panel = window.panel()->window();
    EXPECT_EQ(panel.frame().size.width, 520);
    const double tall = panel.frame().size.height;
    EXPECT_GT(tall, 315);
    window.showStreaming("Короче.", "Почта", [] {});
    clock.advance(0.5);
    EXPECT_EQ(panel.frame().size.height, tall) << "a shrinking answer keeps the panel's height";

    // The left edge moves 100 points out and the right edge stays, as in a drag by hand: 520 + 100
    // = 620.
    const platform::Rect widened{{panel.frame().minX() - 100, panel.frame().minY()}, {620, tall}};
    panel.liveResize(widened);
    clock.runUntilIdle();
    // A longer text makes the panel work out its frame again, which would bring back 520 if the
    // chosen width were not kept.
    window.showStreaming(cardWords(420), "Почта", [] {});
    clock.advance(0.5);
    EXPECT_EQ(panel.frame().size.width, 620);
    EXPECT_GE(panel.frame().size.height, tall);
}

TEST_F(CloudResultGeometryTest, ThePlacementLineCutsFractionsOff) {
    EXPECT_EQ(CloudResultWindow::placementLine(455.5, 300.2),
              "result window: 455×300 pt, bottom right corner");
    EXPECT_EQ(CloudResultWindow::placementLine(420, 220.99),
              "result window: 420×220 pt, bottom right corner");
}

} // namespace
} // namespace marlet
