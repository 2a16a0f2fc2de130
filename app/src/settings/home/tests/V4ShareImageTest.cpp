/*
 * Checks the share card in two ways: the geometry it computes as plain numbers, and the rendered
 * result as pixels and text frames. One unit, `u`, scales the whole layout, so the expected
 * positions follow from it for each format and count of facts. The rendering tests take their
 * expected places from the same geometry(), so the table of worked positions is what ties those
 * numbers down. Cards are rendered at scale 1, where a pixel and a point are the same.
 */
#include "settings/home/V4ShareImage.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

using Facts = std::vector<std::pair<std::string, std::string>>;

class V4ShareImageTest : public SettingsTextTest {
protected:
    // `n` may be at most 4, the number of facts listed; a larger one would run past the end of the
    // list.
    static Facts facts(std::size_t n) {
        Facts all = {{"1,234", "words by voice"},
                     {"3.4×", "faster than by hand"},
                     {"2 h 5 min", "of meetings transcribed"},
                     {"12", "layout fixes"}};
        return Facts(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    }
    static V4ShareImage image(V4ShareFormat format, std::size_t n, bool night = false) {
        return {format, night, facts(n), "3 h 25 min", "in March 2026"};
    }
};

TEST_F(V4ShareImageTest, TheWorkedPositionsFollowFromTheUnit) {
    struct Case {
        V4ShareFormat format;
        std::size_t facts;
        double u, top, y1, y2, y3, firstRow, footer;
    };
    // In each row the first baseline lies 0.272 u below the top, the next 0.15 u further, the
    // third 0.06 u and the first row 0.07 u after that: for the post 135.54 + 293.76 = 429.30. The
    // footer is measured from the bottom, 0.055 u up, so both post cases have 1290.60 whatever
    // their facts. Three fact rows fewer move the top down by 187.38, half the height they took,
    // which keeps the block centred.
    for (const Case& c : {
             Case{V4ShareFormat::post, 3, 1080, 135.54, 429.30, 591.30, 656.10, 731.70, 1290.60},
             Case{V4ShareFormat::square, 4, 864, 56.16, 291.17, 420.77, 472.61, 533.09, 1032.48},
             Case{V4ShareFormat::story, 0, 1080, 607.92, 901.68, 1063.68, 1128.48, 1204.08, 1860.60},
             Case{V4ShareFormat::post, 0, 1080, 322.92, 616.68, 778.68, 843.48, 919.08, 1290.60},
         }) {
        V4ShareImage::Geometry g = image(c.format, c.facts).geometry();
        SCOPED_TRACE(std::string(rawValue(c.format)) + " with " + std::to_string(c.facts));
        EXPECT_NEAR(g.u, c.u, 0.005);
        EXPECT_NEAR(g.top, c.top, 0.005);
        EXPECT_NEAR(g.headlineBaseline, c.y1, 0.005);
        EXPECT_NEAR(g.savedBaseline, c.y2, 0.005);
        EXPECT_NEAR(g.monthBaseline, c.y3, 0.005);
        EXPECT_NEAR(g.firstRowTop, c.firstRow, 0.005);
        EXPECT_NEAR(g.footerBaseline, c.footer, 0.005);
    }
}

TEST_F(V4ShareImageTest, TheTopNeverComesCloserThanItsMinimum) {
    // Nine rows are more than a square card can centre, so the top stops at 0.06 u, or 51.84. Four
    // rows give 56.16, just above that floor.
    V4ShareImage tall{V4ShareFormat::square, false, Facts(9, {"1", "x"}), "0 min", "in May 2026"};
    EXPECT_NEAR(tall.geometry().top, 0.06 * 864, 1e-9);
}

TEST_F(V4ShareImageTest, FormatsHaveTheirRawValuesAndSizes) {
    EXPECT_EQ(parseV4ShareFormat("post"), V4ShareFormat::post);
    EXPECT_EQ(parseV4ShareFormat("square"), V4ShareFormat::square);
    EXPECT_EQ(parseV4ShareFormat("story"), V4ShareFormat::story);
    // The match is exact: an empty string, another case or a trailing space gives no format, not a
    // default one.
    for (const char* raw : {"", "Post", "landscape", "story "}) {
        EXPECT_EQ(parseV4ShareFormat(raw), std::nullopt) << raw;
    }
    EXPECT_EQ(pixelSize(V4ShareFormat::post), (ui::Size{1080, 1350}));
    EXPECT_EQ(pixelSize(V4ShareFormat::square), (ui::Size{1080, 1080}));
    EXPECT_EQ(pixelSize(V4ShareFormat::story), (ui::Size{1080, 1920}));
}

TEST_F(V4ShareImageTest, DayAndNightPaintTheirOwnBackgroundsAndInks) {
    struct Case {
        bool night;
        std::string topCorner;
    };
    // The top corner lies outside every glow.
    for (const Case& c : {Case{false, "#FCFDFE"}, Case{true, "#04060D"}}) {
        ui::Bitmap bitmap = ui::ImageRenderer(image(V4ShareFormat::post, 3, c.night)).render({1080, 1350}, 1);
        ASSERT_EQ(bitmap.width(), 1080);
        ASSERT_EQ(bitmap.height(), 1350);
        EXPECT_EQ(bitmap.pixel(2, 1).hex(), c.topCorner) << c.night;
    }
    // Without facts no row covers the spots sampled below, so the pixels show only the orb and the
    // background.
    ui::Bitmap day = ui::ImageRenderer(image(V4ShareFormat::post, 0, false)).render({1080, 1350}, 1);
    ui::Bitmap night = ui::ImageRenderer(image(V4ShareFormat::post, 0, true)).render({1080, 1350}, 1);
    // The orb's hot centre is the same warm colour in both.
    V4ShareImage::Geometry g = image(V4ShareFormat::post, 0).geometry();
    int orbX = static_cast<int>(540 - 0.15 * g.orbRadius);
    int orbY = static_cast<int>(g.top + 0.65 * g.orbRadius);
    EXPECT_GT(day.pixel(orbX, orbY).r, 0.95);
    EXPECT_GT(night.pixel(orbX, orbY).r, 0.95);
    // The same pixel is read on both cards, above the footer and clear of the texts: little red at
    // night, much green by day.
    EXPECT_LT(night.pixel(540, 1200).r, 0.25) << "the night card stays dark under its glows";
    EXPECT_GT(day.pixel(540, 1200).g, 0.8);
}

TEST_F(V4ShareImageTest, TextsSitOnTheirBaselinesAndLongOnesRunPastTheirBand) {
    V4ShareImage card = image(V4ShareFormat::post, 3);
    // Sixty wide letters cannot fit the row, which puts the overflow rule to the test on a value
    // and not on a label.
    card.facts[0].first = std::string(60, 'W');
    ui::ImageRenderer renderer(card);
    // Rendering lays out the graph, so the frames are read only after it.
    renderer.render({1080, 1350}, 1);
    ui::Node& root = *renderer.graph().root();
    V4ShareImage::Geometry g = card.geometry();
    ui::Node* saved = ui::findByText(root, "3 h 25 min");
    ASSERT_NE(saved, nullptr);
    // Text frames start at the ascent above the baseline, so the baseline from the geometry is
    // turned into a frame top with the metrics of the same size and weight.
    EXPECT_DOUBLE_EQ(saved->frame().minY(),
                     g.savedBaseline - V4Font::metrics(0.15 * g.u, ui::FontWeight::bold).ascent);
    EXPECT_NEAR(saved->frame().minX() + saved->frame().size.width / 2, 540, 0.01);
    ui::Node* label = ui::findByText(root, "layout fixes");
    EXPECT_EQ(label, nullptr) << "only three facts";
    ui::Node* pace = ui::findByText(root, "faster than by hand");
    ASSERT_NE(pace, nullptr);
    // The label ends at the row's inner right edge: 1080 less a margin of 86.4 and an inset of
    // 48.6 is 945. The value starts at the mirrored left edge, 135.
    EXPECT_NEAR(pace->frame().maxX(), 1080 - 86.4 - 0.045 * 1080, 0.01);
    ui::Node* wide = ui::findByText(root, std::string(60, 'W'));
    ASSERT_NE(wide, nullptr);
    EXPECT_NEAR(wide->frame().minX(), 86.4 + 0.045 * 1080, 0.01);
    // The text runs beyond the card's own edge, so the overflow is real and not just past the row.
    EXPECT_GT(wide->frame().maxX(), 1080) << "not shortened";
    EXPECT_EQ(ui::dumpTree(*wide).find("shown="), std::string::npos);
    ui::Node* footer = ui::findByText(root, "marlet.app · voice typing for Mac");
    ASSERT_NE(footer, nullptr);
    EXPECT_DOUBLE_EQ(footer->frame().minY(),
                     g.footerBaseline - V4Font::metrics(0.032 * g.u, ui::FontWeight::semibold).ascent);
    EXPECT_NEAR(footer->frame().minX() + footer->frame().size.width / 2, 540, 0.01);
}

} // namespace
